/*
 * Carries a product between its stored record and the texts of the form. The constructor fills the
 * texts for editing, and validated() reads them back into values. It gathers the problems of all
 * fields before it decides, then returns either the values or the issues, so partly read values
 * never leave it.
 */
#include "domain/shop/ShopProductDraft.h"

#include "base/text/UnicodeText.h"
#include "domain/shop/ShopAmountInput.h"
#include "domain/shop/ShopCountInput.h"
#include "domain/shop/ShopLimits.h"
#include "domain/shop/ShopProductRecord.h"
#include "domain/shop/ShopTexts.h"
#include "domain/values/Money.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

// An absent minimum becomes an empty text rather than "0", so the form keeps "no minimum" and
// "minimum 0" apart.
ShopProductDraft::ShopProductDraft(const ShopProductRecord &record)
    : name(record.name), brand(record.brand.value_or(QString())),
      salePrice(Money::editableText(record.salePriceCents)),
      purchasePrice(Money::editableText(record.purchasePriceCents)),
      minimumStock(record.minimumStock ? QString::number(*record.minimumStock) : QString()),
      isActive(record.isActive), note(record.note.value_or(QString()))
{
}

ShopProductDraft::Validated ShopProductDraft::validated(bool isNew) const
{
    QStringList issues;
    ShopProductValues values;
    values.name = name.trimmed();
    // The trimmed name is measured in graphemes, so a letter with a combining accent counts once.
    // The 200 in the message repeats ShopLimits::maximumNameLength and has to change with it.
    if (values.name.isEmpty())
        issues.append(u"Bitte einen Namen für das Produkt eingeben."_s);
    else if (UnicodeText::graphemeCount(values.name) > ShopLimits::maximumNameLength)
        issues.append(u"Der Name ist zu lang (höchstens 200 Zeichen)."_s);
    if (ShopTexts::isTooLong(brand))
        issues.append(ShopTexts::brandTooLong());

    const ShopAmountInput sale = ShopAmountInput::read(salePrice);
    if (sale.kind == ShopAmountInput::Kind::Invalid)
        issues.append(u"Der Verkaufspreis ist ungültig (z. B. „12,50“)."_s);
    else if (sale.kind == ShopAmountInput::Kind::Empty)
        issues.append(u"Bitte einen Verkaufspreis eingeben (z. B. „12,50“)."_s);
    // Assigned even after a failed read; the issue added above then keeps these values from being
    // returned.
    values.salePriceCents = sale.cents;
    // Unlike the sale price, an empty purchase price is no issue and leaves purchasePriceCents
    // absent.
    const ShopAmountInput purchase = ShopAmountInput::read(purchasePrice);
    if (purchase.kind == ShopAmountInput::Kind::Invalid)
        issues.append(u"Der Einkaufspreis ist ungültig (z. B. „8,40“) – oder leer lassen."_s);
    else if (purchase.kind == ShopAmountInput::Kind::Value)
        values.purchasePriceCents = purchase.cents;

    const ShopCountInput minimum(minimumStock);
    if (minimum.kind() == ShopCountInput::Kind::Invalid)
        issues.append(u"Der Mindestbestand muss eine ganze Zahl ab 0 sein – oder leer bleiben."_s);
    values.minimumStock = minimum.count();
    // When editing, the opening text is not read at all, so it can raise no issue and openingStock
    // stays 0.
    if (isNew) {
        const ShopCountInput opening(openingStock);
        if (opening.kind() == ShopCountInput::Kind::Invalid)
            issues.append(u"Der Anfangsbestand muss eine ganze Zahl ab 0 sein – oder leer bleiben."_s);
        values.openingStock = opening.count().value_or(0);
    }
    if (ShopTexts::isTooLong(note))
        issues.append(ShopTexts::noteTooLong());

    if (!issues.isEmpty())
        return ShopInputError{issues};
    values.brand = TextInput::optional(brand);
    values.note = TextInput::optional(note);
    values.isActive = isActive;
    return values;
}

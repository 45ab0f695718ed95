/*
 * Checks the sale form and computes its money and stock consequences. validated() merges the lines
 * per product, prices each merged line and returns either lines with a total or the list of
 * issues. While the user types, previewTotal() gives a total from the unmerged lines, and
 * stockWarnings() compares the summed quantities with the stock passed in. Lines without a chosen
 * product are skipped throughout, and sums go through overflow-checked arithmetic.
 */
#include "domain/shop/ShopSaleDraft.h"

#include "base/text/OrderedUnique.h"
#include "base/text/UnicodeText.h"
#include "domain/shop/ShopAmountInput.h"
#include "domain/shop/ShopLimits.h"
#include "domain/shop/ShopTexts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct ShopMergedLine
{
    QUuid productID;
    qint64 quantity = 0;
    QString price;
    bool quantityOverflow = false;
};

bool saleQuantityInRange(qint64 quantity)
{
    return quantity >= 1 && quantity <= ShopLimits::maximumSaleQuantity;
}

/** `total + add` when it fits and stays within the sale limit. */
std::optional<qint64> addedSaleTotal(qint64 total, qint64 add)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(total, add, &sum) || sum > ShopLimits::maximumSaleCents)
        return std::nullopt;
    return sum;
}

} // namespace

ShopSaleDraft::Validated ShopSaleDraft::validated(const CalendarDate &today) const
{
    QList<ShopMergedLine> merged;
    // Maps a product to its index in merged, because a QHash alone would lose the order in which
    // products first occur.
    QHash<QUuid, qsizetype> position;
    for (const ShopSaleLineDraft &line : lines) {
        if (!line.productID)
            continue;
        const auto found = position.constFind(*line.productID);
        if (found == position.cend()) {
            position.insert(*line.productID, merged.size());
            // The first line of a product sets the price; later ones add only their quantity, so 2
            // and 3 pieces become one line of 5.
            merged.append({*line.productID, line.quantity, line.unitPrice, false});
            continue;
        }
        ShopMergedLine &entry = merged[*found];
        // On overflow the builtin stores the wrapped sum, which further lines could bring back
        // into the valid range. The flag therefore stays set.
        if (__builtin_add_overflow(entry.quantity, line.quantity, &entry.quantity))
            entry.quantityOverflow = true;
    }

    QStringList issues;
    if (merged.isEmpty())
        issues.append(u"Bitte mindestens ein Produkt auswählen."_s);
    if (merged.size() > ShopLimits::maximumProductsPerSale)
        issues.append(u"Höchstens 50 verschiedene Produkte je Verkauf."_s);

    ShopSaleValues values;
    bool tooLarge = false;
    for (const ShopMergedLine &entry : std::as_const(merged)) {
        // Checked after merging: 600 and 500 pieces of one product make 1100 and are refused,
        // though each line alone would pass.
        if (entry.quantityOverflow || !saleQuantityInRange(entry.quantity)) {
            issues.append(u"Die Menge muss zwischen 1 und 999 liegen."_s);
            continue;
        }
        const ShopAmountInput price = ShopAmountInput::read(entry.price);
        if (price.kind != ShopAmountInput::Kind::Value) {
            issues.append(u"Bitte für jedes Produkt einen gültigen Preis angeben (z. B. „12,50“)."_s);
            continue;
        }
        qint64 lineTotal = 0;
        // 999 pieces at 1,001,001 cents come to 999,999,999 and pass; one cent more per piece
        // gives 1,000,000,998 and is too large.
        if (__builtin_mul_overflow(entry.quantity, price.cents, &lineTotal)
            || lineTotal > ShopLimits::maximumSaleCents) {
            tooLarge = true;
            continue;
        }
        // When the sum no longer fits, the total keeps its last value and the loop goes on, so
        // that problems of later lines are still found. tooLarge then adds an issue, and the
        // values are not returned.
        if (const auto total = addedSaleTotal(values.totalCents, lineTotal))
            values.totalCents = *total;
        else
            tooLarge = true;
        values.lines.append({entry.productID, entry.quantity, price.cents, lineTotal});
    }
    if (tooLarge)
        issues.append(u"Die Summe ist zu groß."_s);
    if (!paymentMethod)
        issues.append(u"Bitte die Zahlungsart wählen."_s);
    if (visitID && !clientID)
        issues.append(u"Ein Besuch kann nur zusammen mit dem Kunden zugeordnet werden."_s);
    // Today itself is allowed; only a later day is refused.
    if (today < saleDate)
        issues.append(u"Das Verkaufsdatum darf nicht in der Zukunft liegen."_s);
    if (ShopTexts::isTooLong(note))
        issues.append(ShopTexts::noteTooLong());

    if (!issues.isEmpty())
        return ShopInputError{orderedUnique(issues)};
    return values;
}

// One unusable quantity or price hides the whole total, since a sum of the remaining lines would
// look like the full price.
std::optional<qint64> ShopSaleDraft::previewTotal() const
{
    qint64 total = 0;
    bool counted = false;
    for (const ShopSaleLineDraft &line : lines) {
        if (!line.productID)
            continue;
        if (!saleQuantityInRange(line.quantity))
            return std::nullopt;
        const ShopAmountInput price = ShopAmountInput::read(line.unitPrice);
        qint64 lineTotal = 0;
        if (price.kind != ShopAmountInput::Kind::Value
            || __builtin_mul_overflow(line.quantity, price.cents, &lineTotal))
            return std::nullopt;
        const auto sum = addedSaleTotal(total, lineTotal);
        if (!sum)
            return std::nullopt;
        total = *sum;
        counted = true;
    }
    // Without a chosen product there is no total, rather than a total of 0.
    if (!counted)
        return std::nullopt;
    return total;
}

QStringList ShopSaleDraft::stockWarnings(const QHash<QUuid, std::optional<qint64>> &stock,
                                         const QHash<QUuid, QString> &names) const
{
    QList<QUuid> products;
    QHash<QUuid, qint64> requested;
    QHash<QUuid, bool> overflowed;
    for (const ShopSaleLineDraft &line : lines) {
        if (!line.productID)
            continue;
        // Must run before requested[] below, which inserts the product; otherwise no product would
        // ever be listed.
        if (!requested.contains(*line.productID))
            products.append(*line.productID);
        qint64 &sum = requested[*line.productID];
        if (__builtin_add_overflow(sum, line.quantity, &sum))
            overflowed[*line.productID] = true;
    }
    // The stable sort leaves products with equal names in the order they first occur in the form.
    std::stable_sort(products.begin(), products.end(), [&](const QUuid &a, const QUuid &b) {
        return UnicodeText::germanNumericCompare(names.value(a), names.value(b)) < 0;
    });
    QStringList warnings;
    for (const QUuid &product : std::as_const(products)) {
        // A product missing from the map counts as stock 0, while an entry without a value means
        // unknown. Stock 3 with 5 requested leaves -2 and gives a warning; stock 5 leaves 0 and
        // gives none.
        const std::optional<qint64> current = stock.value(product, qint64(0));
        qint64 remaining = 0;
        // Unknown stock or sums outside 64 bits give no warning rather than a wrong number.
        if (!current || overflowed.value(product)
            || __builtin_sub_overflow(*current, requested.value(product), &remaining))
            continue;
        if (remaining < 0)
            warnings.append(names.value(product, u"Produkt"_s) + u": nach dem Verkauf "_s
                            + QString::number(remaining));
    }
    return warnings;
}

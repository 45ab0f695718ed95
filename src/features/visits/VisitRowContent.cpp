/*
 * Turns a visit's row model into the texts, symbol names, chips and colour of its table row, and
 * hands them out again as one text per column. Fallbacks such as the one for a missing date are
 * settled in of(), so columnText and the painting of the cells read the same strings. The service
 * stays optional and as recorded; serviceText makes its one-line form on demand.
 */
#include "features/visits/VisitRowContent.h"

#include "domain/tags/ListRowTags.h"
#include "domain/values/DisplayText.h"
#include "features/shared/cards/VisitStatusLabel.h"
#include "features/visits/VisitTableColumns.h"

using namespace Qt::StringLiterals;

VisitRowContent VisitRowContent::of(const VisitRowModel &row)
{
    VisitRowContent content;
    content.id = row.id;
    content.date = row.date ? row.date->germanDisplay() : u"Ohne Datum"_s;
    const bool known = row.species == PetSpeciesValue::Dog || row.species == PetSpeciesValue::Cat;
    content.petSymbol = known ? u"pawprint"_s : u"questionmark.circle"_s;
    content.petName = row.petName;
    // Trimmed before the test, so a breed of blanks counts as none and leaves no dangling
    // separator.
    const QString breed = row.petBreed.value_or(QString()).trimmed();
    if (!breed.isEmpty())
        content.petBreed = DisplayText::separator + breed;
    content.petHelp = DisplayText::petIdentity(row.petName, row.petBreed, row.species);
    content.owner = DisplayText::clientName(row.ownerName);
    content.service = row.serviceText;
    content.amount = MoneyCell(row.amountCents);
    content.tip = MoneyCell(row.tipCents);
    content.payment = row.paymentKey();
    // Compared by label, so any payment that reads like a missing method counts as unknown too.
    content.paymentKnown = content.payment != PaymentMethod::germanLabel(std::nullopt);
    content.status = row.status.germanLabel();
    content.statusSymbol = VisitStatusLabel::symbolName(row.status);
    content.chips = ListRowTags::ordered(row.tags + row.inheritedFlags);
    // The colour comes from the visit's own tags, although the chips also show the inherited
    // flags.
    content.color = ListRowTags::color(row.tags);
    return content;
}

QString VisitRowContent::serviceText() const
{
    if (!service)
        return u"–"_s;
    // A cell has one line.
    return DisplayText::oneLine(*service);
}

QString VisitRowContent::columnText(int column) const
{
    switch (VisitTableColumns::at(column).column) {
    case VisitColumn::Date:
        return date;
    case VisitColumn::Pet:
        // petBreed brings its own separator, so "Bello" and " · Pudel" join without one added
        // here.
        return petName + petBreed.value_or(QString());
    case VisitColumn::Owner:
        return owner;
    case VisitColumn::Service:
        return serviceText();
    case VisitColumn::Amount:
        return amount.text();
    case VisitColumn::Tip:
        return tip.text();
    case VisitColumn::Payment:
        return payment;
    case VisitColumn::Status:
        return status;
    case VisitColumn::Markers: {
        QStringList names;
        for (const AppliedTag &chip : chips)
            names.append(chip.definition.displayName());
        return names.join(u", "_s);
    }
    }
    return {};
}

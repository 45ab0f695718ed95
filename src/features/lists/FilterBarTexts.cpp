/*
 * Turns list kinds, tag kinds, species, periods and payment values into the German wording of the
 * filter bar. Fixed words come from constant tables whose rows are picked by casting an enum to
 * its number, so tables and enums must keep the same order. Period and payment wording is left to
 * the domain types. No state is kept, so calls may come in any order.
 */
#include "features/lists/FilterBarTexts.h"

#include "domain/calendar/PeriodSelection.h"
#include "domain/tags/TagKind.h"
#include "domain/visits/PaymentMethod.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct FilterBarTagMenuText
{
    const char16_t *word;
    const char16_t *symbol;
    const char16_t *plural;
};

// Group, flag, marker, then any kind this version does not know.
constexpr std::array<FilterBarTagMenuText, 4> filterBarTagMenuTexts{{
    {u"Gruppen", u"folder", u"Gruppen"},
    {u"Flags", u"flag", u"Flags"},
    {u"Farben", u"paintpalette", u"Farbmarkierungen"},
    {u"Sonstige", u"questionmark.square.dashed", u"Sonstige"},
}};

const FilterBarTagMenuText &filterBarTagMenuText(const TagKind &kind)
{
    // A known kind takes the row of its number and any other kind the last row, so a row for a
    // newly known kind belongs before the last one.
    return filterBarTagMenuTexts[kind.known() ? size_t(*kind.known()) : filterBarTagMenuTexts.size() - 1];
}

// By ListKind: the one and the many, and the word of its cards.
constexpr std::array<std::array<const char16_t *, 3>, 3> filterBarListNouns{{
    {u"Kunde", u"Kunden", u"Kunde"},
    {u"Tier", u"Tiere", u"Tier"},
    {u"Besuch", u"Besuche", u"Besuch"},
}};

// By SpeciesFilter.
constexpr std::array<const char16_t *, 4> filterBarSpeciesTitles{u"Alle", u"Hunde", u"Katzen",
                                                                 u"Unbekannt / Sonstige"};

} // namespace

TagScope FilterBarTexts::tagScope(ListKind kind)
{
    switch (kind) {
    case ListKind::Clients:
        return TagScopeValue::Client;
    case ListKind::Pets:
        return TagScopeValue::Pet;
    case ListKind::Visits:
        break;
    }
    return TagScopeValue::Visit;
}

QString FilterBarTexts::speciesTitle(SpeciesFilter species)
{
    return QString::fromUtf16(filterBarSpeciesTitles[size_t(species)]);
}

QString FilterBarTexts::periodTitle(ListKind kind, const PeriodSelection &period, CalendarDate today)
{
    const QString label = period.germanLabel(today);
    return kind == ListKind::Visits ? label : u"Besuch im Zeitraum: "_s + label;
}

QString FilterBarTexts::paymentTitle(const QString &raw)
{
    // "none" stands for a missing payment method and is caught before fromRawValue would receive
    // it as a method's value.
    if (raw == u"none")
        return PaymentMethod::germanLabel(std::nullopt);
    return PaymentMethod::fromRawValue(raw).germanLabel();
}

QString FilterBarTexts::resultText(ListKind kind, int count)
{
    const auto &nouns = filterBarListNouns[size_t(kind)];
    // Exactly 1 takes the singular; 0 takes the plural, as in "0 Kunden".
    return QString::number(count) + u' ' + QString::fromUtf16(nouns[count == 1 ? 0 : 1]);
}

QString FilterBarTexts::loadingText()
{
    return u"wird geladen …"_s;
}

QString FilterBarTexts::tagMenuWord(const TagKind &kind)
{
    return QString::fromUtf16(filterBarTagMenuText(kind).word);
}

QString FilterBarTexts::tagMenuSymbol(const TagKind &kind)
{
    return QString::fromUtf16(filterBarTagMenuText(kind).symbol);
}

QString FilterBarTexts::tagMenuEmptyText(ListKind list, const TagKind &kind)
{
    // Takes the plural column instead of the menu word: the "Farben" menu says "Keine
    // Farbmarkierungen für Kunde-Karten".
    return u"Keine "_s + QString::fromUtf16(filterBarTagMenuText(kind).plural) + u" für "_s
        + QString::fromUtf16(filterBarListNouns[size_t(list)][2]) + u"-Karten"_s;
}

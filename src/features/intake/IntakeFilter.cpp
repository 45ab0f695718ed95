/*
 * Decides which bookings pass the intake list's filter and supplies the raw and German text of its
 * choices. A Matcher first turns the period into two millisecond bounds, then tests section,
 * state, species and time in that order; IntakeFilter::matches builds one for a single item. The
 * choice lists, labels and raw text conversions all read the two tables at the top, and those that
 * start from an enum value use it as the row index.
 */
#include "features/intake/IntakeFilter.h"

#include "domain/calendar/SalonTime.h"
#include "domain/intake/IntakeOverview.h"

#include <QtCore/QDateTime>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct IntakeFilterPeriodText
{
    IntakeFilter::Period period;
    QString raw;
    QString label;
};

struct IntakeFilterSpeciesText
{
    IntakeFilter::Species species;
    QString raw;
    QString label;
};

// Rows must follow the order of the Period enum, because rawValue and label read
// `at(int(period))`: Last30 is 2, so it has to be the third row.
const QList<IntakeFilterPeriodText> &intakeFilterPeriods()
{
    static const QList<IntakeFilterPeriodText> table = {
        {IntakeFilter::Period::All, u"all"_s, u"Alle"_s},
        {IntakeFilter::Period::Last7, u"last7"_s, u"Letzte 7 Tage"_s},
        {IntakeFilter::Period::Last30, u"last30"_s, u"Letzte 30 Tage"_s},
        {IntakeFilter::Period::ThisYear, u"thisYear"_s, u"Dieses Jahr"_s},
    };
    return table;
}

const QList<IntakeFilterSpeciesText> &intakeFilterSpecies()
{
    static const QList<IntakeFilterSpeciesText> table = {
        {IntakeFilter::Species::All, u"all"_s, u"Hund und Katze"_s},
        {IntakeFilter::Species::Dog, u"dog"_s, u"Hund"_s},
        {IntakeFilter::Species::Cat, u"cat"_s, u"Katze"_s},
    };
    return table;
}

} // namespace

bool IntakeFilter::matches(const IntakeListItem &item, const QDateTime &now) const
{
    return Matcher(*this, now).matches(item);
}

// Keeps a reference to the filter, so the filter must outlive the matcher. The bounds start as the
// whole qint64 range, which is what Period::All leaves in place.
IntakeFilter::Matcher::Matcher(const IntakeFilter &filter, const QDateTime &now)
    : m_filter(filter), m_from(std::numeric_limits<qint64>::min()), m_until(std::numeric_limits<qint64>::max())
{
    switch (filter.period) {
    case Period::All:
        break;
    // 604,800 seconds are 7 × 86,400: with `now` at noon UTC on the 10th, the bound is noon UTC on
    // the 3rd, not midnight. m_until is untouched, so future bookings pass too.
    case Period::Last7:
        m_from = now.addSecs(-604'800).toMSecsSinceEpoch();
        break;
    case Period::Last30:
        m_from = now.addSecs(-2'592'000).toMSecsSinceEpoch();
        break;
    case Period::ThisYear: {
        // The salon's calendar year of `now`, as bounds, so that no item needs a time zone.
        const int year = now.toTimeZone(SalonTime::timeZone()).date().year();
        m_from = QDateTime(QDate(year, 1, 1), QTime(0, 0), SalonTime::timeZone()).toMSecsSinceEpoch();
        // The bound itself is excluded, so a booking at 00:00 on 1 January belongs to the new year
        // alone.
        m_until = QDateTime(QDate(year + 1, 1, 1), QTime(0, 0), SalonTime::timeZone()).toMSecsSinceEpoch();
        break;
    }
    }
}

bool IntakeFilter::Matcher::matches(const IntakeListItem &item) const
{
    if (!item.sections.contains(m_filter.section))
        return false;
    if (!m_filter.state.isEmpty() && item.record.state.rawValue() != m_filter.state)
        return false;
    // A booking without a species passes only while the filter is All.
    if (m_filter.species != Species::All) {
        const PetSpeciesValue wanted = m_filter.species == Species::Dog ? PetSpeciesValue::Dog : PetSpeciesValue::Cat;
        if (!item.species || item.species->known() != wanted)
            return false;
    }
    // The booking's start decides; the record's creation time stands in when there is no start.
    const qint64 reference =
        (item.record.startAt ? *item.record.startAt : item.record.sync.createdAt).toMSecsSinceEpoch();
    return reference >= m_from && reference < m_until;
}

QList<IntakeFilter::Period> IntakeFilter::allPeriods()
{
    QList<Period> periods;
    for (const IntakeFilterPeriodText &entry : intakeFilterPeriods())
        periods.append(entry.period);
    return periods;
}

QString IntakeFilter::rawValue(Period period)
{
    return intakeFilterPeriods().at(int(period)).raw;
}

std::optional<IntakeFilter::Period> IntakeFilter::periodFromRaw(const QString &rawValue)
{
    for (const IntakeFilterPeriodText &entry : intakeFilterPeriods())
        if (entry.raw == rawValue)
            return entry.period;
    return std::nullopt;
}

QString IntakeFilter::label(Period period)
{
    return intakeFilterPeriods().at(int(period)).label;
}

QList<IntakeFilter::Species> IntakeFilter::allSpecies()
{
    QList<Species> all;
    for (const IntakeFilterSpeciesText &entry : intakeFilterSpecies())
        all.append(entry.species);
    return all;
}

QString IntakeFilter::rawValue(Species species)
{
    return intakeFilterSpecies().at(int(species)).raw;
}

std::optional<IntakeFilter::Species> IntakeFilter::speciesFromRaw(const QString &rawValue)
{
    for (const IntakeFilterSpeciesText &entry : intakeFilterSpecies())
        if (entry.raw == rawValue)
            return entry.species;
    return std::nullopt;
}

QString IntakeFilter::label(Species species)
{
    return intakeFilterSpecies().at(int(species)).label;
}

// An item can be in several sections, so the order of the tests is the rule: one in both ToAssign
// and Done gets Attention.
StatusTone IntakeFilter::stateTone(const IntakeListItem &item)
{
    if (item.sections.contains(IntakeSection::ToAssign) || item.sections.contains(IntakeSection::Changes))
        return StatusTone::Attention;
    if (item.sections.contains(IntakeSection::ToComplete))
        return StatusTone::Neutral;
    if (item.sections.contains(IntakeSection::Done))
        return StatusTone::Ok;
    return StatusTone::Neutral;
}

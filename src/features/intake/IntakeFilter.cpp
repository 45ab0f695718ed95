#include "features/intake/IntakeFilter.h"

#include "domain/calendar/SalonTime.h"
#include "domain/intake/IntakeOverview.h"

#include <QtCore/QDateTime>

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
    if (!item.sections.contains(section))
        return false;
    if (!state.isEmpty() && item.record.state.rawValue() != state)
        return false;
    if (species != Species::All) {
        const PetSpeciesValue wanted = species == Species::Dog ? PetSpeciesValue::Dog : PetSpeciesValue::Cat;
        if (!item.species || item.species->known() != wanted)
            return false;
    }
    const QDateTime reference = item.record.startAt ? *item.record.startAt : item.record.sync.createdAt;
    switch (period) {
    case Period::All:
        return true;
    case Period::Last7:
        return reference >= now.addSecs(-604'800);
    case Period::Last30:
        return reference >= now.addSecs(-2'592'000);
    case Period::ThisYear:
        return reference.toTimeZone(SalonTime::timeZone()).date().year()
            == now.toTimeZone(SalonTime::timeZone()).date().year();
    }
    return true;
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

#pragma once

#include "domain/intake/IntakeSection.h"
#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class QDateTime;
struct IntakeListItem;

/** What the intake list narrows one section by; lives only as long as the list. */
struct IntakeFilter
{
    enum class Period { All, Last7, Last30, ThisYear };
    enum class Species { All, Dog, Cat };

    IntakeSection section = IntakeSection::ToAssign;
    Period period = Period::All;
    Species species = Species::All;
    /** A state's raw text; empty for every state. */
    QString state;

    /** The periods elapsed-second based, the year in the salon's time zone; no upper bound. */
    bool matches(const IntakeListItem &item, const QDateTime &now) const;

    /** The filter at one time, for testing many items: the period's bounds worked out once. */
    class Matcher
    {
    public:
        Matcher(const IntakeFilter &filter, const QDateTime &now);
        bool matches(const IntakeListItem &item) const;

    private:
        const IntakeFilter &m_filter;
        /** Milliseconds since the epoch; the period passes [from, until). */
        qint64 m_from;
        qint64 m_until;
    };

    static QList<Period> allPeriods();
    static QString rawValue(Period period);
    static std::optional<Period> periodFromRaw(const QString &rawValue);
    static QString label(Period period);
    static QList<Species> allSpecies();
    static QString rawValue(Species species);
    static std::optional<Species> speciesFromRaw(const QString &rawValue);
    static QString label(Species species);

    /** The tone of an item's state badge in the list. */
    static StatusTone stateTone(const IntakeListItem &item);

    friend bool operator==(const IntakeFilter &, const IntakeFilter &) = default;
};

#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/facts/PetFactRecord.h"
#include "domain/values/Provenance.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <variant>

/** One line of a pet's behaviour or visit-note history; fixed once made. */
class PetHistoryEntry
{
public:
    /** A visit's own note (with the visit's provenance, absent when entered here), or a fact. */
    class Source
    {
    public:
        static Source visit(std::optional<Provenance> provenance);
        static Source fact(PetFactRecord fact);

        bool isVisit() const { return m_value.index() == 0; }
        /** The visit's provenance; absent for a fact. */
        std::optional<Provenance> provenance() const;
        /** The fact; null for a visit. */
        const PetFactRecord *factRecord() const { return std::get_if<PetFactRecord>(&m_value); }

        friend bool operator==(const Source &, const Source &) = default;

    private:
        explicit Source(std::variant<std::optional<Provenance>, PetFactRecord> value)
            : m_value(std::move(value))
        {
        }

        std::variant<std::optional<Provenance>, PetFactRecord> m_value;
    };

    PetHistoryEntry(QString id, std::optional<CalendarDate> date, QString text, Source source,
                    std::optional<QUuid> visitID, std::optional<CalendarDate> visitDate,
                    std::optional<VisitStatus> visitStatus, bool alsoInVisit);

    /** "fact-", "visit-behavior-" or "visit-note-" followed by the upper-case UUID text. */
    const QString &id() const { return m_id; }
    /** The day the entry is sorted and captioned by. */
    const std::optional<CalendarDate> &date() const { return m_date; }
    const QString &text() const { return m_text; }
    const Source &source() const { return m_source; }
    /** Set only when the entry's visit is among the pet's visits. */
    const std::optional<QUuid> &visitID() const { return m_visitID; }
    const std::optional<CalendarDate> &visitDate() const { return m_visitDate; }
    const std::optional<VisitStatus> &visitStatus() const { return m_visitStatus; }
    /** A fact whose text is also its visit's behaviour note. */
    bool alsoInVisit() const { return m_alsoInVisit; }

    /** Where the statement comes from: "im Besuch erfasst", "manuell, Stand 01.03.2025", ... */
    QString sourceText() const;
    /** Date, origin and, for visits not completed, the visit's status. */
    QString captionText() const;

    friend bool operator==(const PetHistoryEntry &, const PetHistoryEntry &) = default;

private:
    QString m_id;
    std::optional<CalendarDate> m_date;
    QString m_text;
    Source m_source;
    std::optional<QUuid> m_visitID;
    std::optional<CalendarDate> m_visitDate;
    std::optional<VisitStatus> m_visitStatus;
    bool m_alsoInVisit;
};

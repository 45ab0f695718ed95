/*
 * Fills a LegacyBackfillInput in memory with pets, visits, source rows and facts that belong to
 * one client. Pets, visits and facts draw their ids from one shared counter, so ids depend only on
 * the order of the calls and stay the same between runs. Rows and facts are returned by reference
 * for further changes; such a reference holds only until the next one is added to the same list,
 * which may move its elements.
 */
#include "BackfillInputBuilder.h"

#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

// Pads n with zeros to twelve decimal digits as the last group, so id(900) ends in 000000000900.
QUuid BackfillInputBuilder::id(int n)
{
    return QUuid(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
}

CalendarDate BackfillInputBuilder::day(const QString &iso)
{
    // The text must be a valid ISO date, because the result is dereferenced without a check.
    return *CalendarDate::fromIsoString(iso);
}

QUuid BackfillInputBuilder::addPet(PetSpecies species, const QString &name)
{
    // Ids count up from 1, and the client has 900, so the two do not meet before 900 records.
    const QUuid petID = id(m_next++);
    input.pets.insert(petID, {petID, clientID, name, species, std::nullopt, PetSexValue::Unknown});
    return petID;
}

QUuid BackfillInputBuilder::addVisit(const QUuid &petID, const std::optional<QString> &isoDay)
{
    const QUuid visitID = id(m_next++);
    input.visits.insert(visitID, {visitID, petID,
                                  isoDay ? std::optional(day(*isoDay)) : std::nullopt,
                                  std::nullopt, std::nullopt});
    return visitID;
}

LegacySourceRow &BackfillInputBuilder::addRow(const QString &sourceKey, const std::optional<QUuid> &petID,
                                              const std::optional<QString> &collection)
{
    LegacySourceRow row;
    row.sourceKey = sourceKey;
    row.collection = collection;
    row.clientID = clientID;
    row.petID = petID;
    input.rows.append(row);
    return input.rows.last();
}

LegacySourceRow &BackfillInputBuilder::addWeightRow(const QString &sourceKey, const QUuid &petID,
                                                    const QString &weightText,
                                                    const std::optional<QString> &collection)
{
    LegacySourceRow &row = addRow(sourceKey, petID, collection);
    interpretation(row).weightText = weightText;
    return row;
}

PetFactRecord &BackfillInputBuilder::addFact(const QUuid &petID, PetFactKindValue kind,
                                             const std::optional<QString> &isoDay,
                                             PetFactSourceValue source, PetFactStatusValue status)
{
    PetFactRecord fact;
    fact.id = id(m_next++);
    fact.petID = petID;
    fact.kind = kind;
    fact.status = status;
    fact.source = source;
    fact.observedOn = isoDay ? std::optional(day(*isoDay)) : std::nullopt;
    // A fixed time in UTC keeps results independent of the clock and the time zone.
    fact.sync.createdAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0), QTimeZone::utc());
    input.facts.append(fact);
    return input.facts.last();
}

void BackfillInputBuilder::setCell(LegacySourceRow &row, LegacyField field, const QString &text)
{
    row.values.set(field, text);
}

SourceInterpretation &BackfillInputBuilder::interpretation(LegacySourceRow &row)
{
    // Created on first use and kept afterwards, so several fields can be set one after another.
    if (!row.interpretation)
        row.interpretation = SourceInterpretation();
    return *row.interpretation;
}

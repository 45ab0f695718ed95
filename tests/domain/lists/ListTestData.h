/*
 * Provides fixed dates, predictable ids and a small dataset builder for the list tests, along with
 * wrappers that run each pure query a second time through a prepared index. A test fills a
 * DatasetBuilder, calls build() and passes the dataset to clientsOf, petsOf, visitsOf or groupsOf.
 * These report any disagreement as a test failure and return the pure result, which the test then
 * checks against its own expectation. Using the namespace also brings in Qt's string literals.
 */
#pragma once

#include "base/text/UuidText.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ClientListIndex.h"
#include "domain/lists/ListQuery.h"
#include "domain/lists/PetListIndex.h"
#include "domain/lists/VisitListIndex.h"
#include "domain/tags/TagAssignmentIdentity.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

/** Datasets for the list query tests, and queries that check the prepared index on the way. */
namespace ListTestData {

using namespace Qt::StringLiterals;

/** An id whose text starts with the four hex digits `prefix` and ends with `serial`. */
inline QUuid testID(quint16 prefix, quint32 serial = 0)
{
    // The upper half of the serial fills the rest of the first field and the lower half the
    // second, so testID(0xC000, 1) reads C0000000-0001-4000-8000-000000000001. Within one prefix,
    // a higher serial therefore sorts later as text.
    return QUuid(uint(prefix) << 16 | (serial >> 16), ushort(serial & 0xFFFF), 0x4000, 0x80, 0, 0,
                 0, 0, 0, 0, 0x01);
}

// The three numbers must form a real date, since the optional is read without a check.
inline CalendarDate day(int year, int month, int dayOfMonth)
{
    return *CalendarDate::fromYearMonthDay(year, month, dayOfMonth);
}

/** The salon's today in the tests: Saturday, 15 March 2025. */
inline CalendarDate testToday()
{
    return day(2025, 3, 15);
}

// Counts from a fixed moment, 14 November 2023, 22:13:20 UTC. UTC keeps the times independent of
// the time zone of the machine.
inline QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, QTimeZone::utc());
}

// Names no dates itself: the month follows from the today that is handed to the query, which is
// March 2025 with testToday().
inline PeriodSelection thisMonth()
{
    return PeriodSelection(PeriodPreset::Month);
}

/**
 * Builds a CRMDataset: clients, pets (added to their client's pets) and visits (of a pet's
 * client unless edited), tag definitions and active assignments. Ids come from a serial, so
 * their text order is the order of making unless given; creation times rise with the serial.
 */
class DatasetBuilder
{
public:
    QUuid client(const QString &name, const std::function<void(DatasetClient &)> &edit = {})
    {
        DatasetClient client;
        // next() must come before at(m_serial), so that the id and the creation time share the
        // same serial.
        client.id = next(0xC000);
        client.displayName = name;
        client.createdAt = at(m_serial);
        // Runs after the defaults are set and before the client is stored, so an edit can override
        // anything, even the id. The id returned is the one the edit left.
        if (edit)
            edit(client);
        m_clients.append(client);
        return client.id;
    }

    QUuid pet(const QUuid &clientID, const std::optional<QString> &name,
              const PetSpecies &species = PetSpeciesValue::Dog,
              const std::function<void(DatasetPet &)> &edit = {})
    {
        DatasetPet pet;
        pet.id = next(0xB000);
        pet.clientID = clientID;
        pet.name = name;
        pet.species = species;
        pet.createdAt = at(m_serial);
        if (edit)
            edit(pet);
        m_pets.append(pet);
        // The client must have been added before its pet, or no list receives the id. The search
        // uses the clientID passed in, so an edit that changes pet.clientID leaves the pet in the
        // first client's list.
        for (DatasetClient &client : m_clients) {
            if (client.id == clientID)
                client.petIDs.append(pet.id);
        }
        return pet.id;
    }

    QUuid visit(const QUuid &petID, const std::optional<CalendarDate> &date,
                const std::function<void(DatasetVisit &)> &edit = {})
    {
        DatasetVisit visit;
        visit.id = next(0xA000);
        visit.petID = petID;
        // Takes over the client named by the pet as stored, edits included. For an unknown pet the
        // visit's client stays unset unless the edit fills it in. The const view keeps the loop
        // from detaching the shared list.
        for (const DatasetPet &pet : std::as_const(m_pets)) {
            if (pet.id == petID)
                visit.clientID = pet.clientID;
        }
        visit.date = date;
        visit.status = VisitStatusValue::Completed;
        visit.createdAt = at(m_serial);
        if (edit)
            edit(visit);
        m_visits.append(visit);
        return visit.id;
    }

    QUuid tag(const TagKind &kind, const QString &name)
    {
        TagDefinitionRecord definition;
        definition.id = next(0xD000);
        definition.kind = kind;
        definition.name = name;
        definition.scopeRaw = {u"client"_s, u"pet"_s, u"visit"_s};
        // Tags sort in the order of making, as the serial rises with each record.
        definition.sortIndex = m_serial;
        m_definitions.insert(definition.id, definition);
        return definition.id;
    }

    // The id is computed from the definition and the owner, and no serial is used up, so an
    // assignment doesn't shift later ids or times.
    void assign(const QUuid &definitionID, const SectionOwner &owner)
    {
        TagAssignmentRecord assignment;
        assignment.id = TagAssignmentIdentity::id(definitionID, owner);
        assignment.definitionID = definitionID;
        assignment.owner = owner;
        m_assignments.append(assignment);
    }

    /** Leaves a definition out of the index, as if it had been deleted; its ids stay in use. */
    void forget(const QUuid &definitionID) { m_definitions.remove(definitionID); }

    // Leaves the builder as it is, so a test can build, add more and build again to get two
    // successive datasets.
    CRMDataset build() const
    {
        return CRMDataset(m_clients, m_pets, m_visits, TagIndex(m_definitions, m_assignments));
    }

private:
    // Counts up first, so the first serial is 1. All prefixes share the one counter, which makes
    // each serial unique across clients, pets, visits and tags.
    QUuid next(quint16 prefix) { return testID(prefix, quint32(++m_serial)); }

    int m_serial = 0;
    QList<DatasetClient> m_clients;
    QList<DatasetPet> m_pets;
    QList<DatasetVisit> m_visits;
    QHash<QUuid, TagDefinitionRecord> m_definitions;
    QList<TagAssignmentRecord> m_assignments;
};

/** Where two row lists first part, for a failure message. */
template <typename Row>
std::string firstDifference(const RowList<Row> &a, const RowList<Row> &b)
{
    std::ostringstream out;
    out << "sizes " << a.size() << " and " << b.size();
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (!(a[i] == b[i])) {
            out << ", first difference at " << i << ": " << uuidUpperText(a[i].id).toStdString()
                << " and " << uuidUpperText(b[i].id).toStdString();
            break;
        }
    }
    return out.str();
}

// Uses EXPECT and not ASSERT, so both parts are reported and the caller still gets its result. The
// rows are compared inside EXPECT_TRUE so that a failure names the first difference instead of
// printing both lists.
template <typename Row>
void expectSameResult(const ListResult<Row> &pure, const ListResult<Row> &prepared)
{
    EXPECT_EQ(pure.undatedCount, prepared.undatedCount);
    EXPECT_TRUE(pure.rows == prepared.rows) << firstDifference(pure.rows, prepared.rows);
}

/** ListQuery::clients, checked against a ClientListIndex of the same data. */
inline ListResult<ClientRowModel> clientsOf(const CRMDataset &data, const ListFilter &filter = {},
                                            CalendarDate today = testToday())
{
    // The pure result is returned, so the test's own expectations rest on the plain query. The
    // index is built anew for each call and keeps nothing between them.
    const ListResult<ClientRowModel> pure = ListQuery::clients(data, filter, today);
    expectSameResult(pure, ClientListIndex(data).query(filter, today));
    return pure;
}

inline ListResult<PetRowModel> petsOf(const CRMDataset &data, const ListFilter &filter = {},
                                      CalendarDate today = testToday())
{
    const ListResult<PetRowModel> pure = ListQuery::pets(data, filter, today);
    expectSameResult(pure, PetListIndex(data).query(filter, today));
    return pure;
}

inline ListResult<VisitRowModel> visitsOf(const CRMDataset &data, const ListFilter &filter = {},
                                          CalendarDate today = testToday())
{
    const ListResult<VisitRowModel> pure = ListQuery::visits(data, filter, today);
    expectSameResult(pure, VisitListIndex(data).query(filter, today));
    return pure;
}

/** ListQuery::group, checked against VisitListIndex::group on the index's rows. */
inline QList<VisitRowGroup> groupsOf(const CRMDataset &data, VisitGroupingMode mode,
                                     const ListFilter &filter = {},
                                     ListQuery::GroupRows order = ListQuery::GroupRows::NewestFirst)
{
    // Kept in a variable because the rows to be grouped must come from the same index that groups
    // them.
    const VisitListIndex index(data);
    const QList<VisitRowGroup> pure =
        ListQuery::group(ListQuery::visits(data, filter, testToday()).rows, mode, order);
    const QList<VisitRowGroup> prepared =
        index.group(index.query(filter, testToday()).rows, mode, order);
    EXPECT_TRUE(pure == prepared);
    return pure;
}

// Takes the field as a pointer to member, so one loop serves clients and pets. The names keep the
// order of the rows, which is what the sort tests look at.
template <typename Row>
QStringList namesOf(const RowList<Row> &rows, QString Row::*name)
{
    QStringList names;
    for (const Row &row : rows)
        names.append(row.*name);
    return names;
}

inline QStringList clientNames(const ListResult<ClientRowModel> &result)
{
    return namesOf(result.rows, &ClientRowModel::displayName);
}

inline QStringList petNames(const ListResult<PetRowModel> &result)
{
    return namesOf(result.rows, &PetRowModel::name);
}

template <typename Row>
QList<QUuid> idsOf(const RowList<Row> &rows)
{
    QList<QUuid> ids;
    for (const Row &row : rows)
        ids.append(row.id);
    return ids;
}

} // namespace ListTestData

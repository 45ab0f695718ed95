/*
 * Holds the capability tables and answers questions about them: which names to declare, which
 * capability a record kind belongs to, and which capabilities carry data. The answers walk the
 * tables in the order legacy, modern, test extensions, so a new entry reaches them without further
 * changes here. Tables and derived sets are function-local statics, built on first use and then
 * shared by reference.
 */
#include "domain/sync/SyncCapabilities.h"

#include "base/text/UnicodeText.h"
#include "domain/sync/VelmoSyncScope.h"

using namespace Qt::StringLiterals;

const QList<SyncCapability> &SyncCapabilities::legacy()
{
    static const QList<SyncCapability> table = {
        {u"tags"_s, {SyncEntityType::TagDefinition, SyncEntityType::TagAssignment}, {}, {}, {}},
        {u"tagDeletion"_s, {}, {}, {}, {}},
        {u"bookings"_s, {SyncEntityType::PetObservation, SyncEntityType::BookingIntake}, {}, {}, {}},
        {u"legacyRejections"_s, {}, {}, {}, {}},
        {u"petPhotos"_s, {}, {}, {}, {}},
    };
    return table;
}

const QList<SyncCapability> &SyncCapabilities::modern()
{
    static const QList<SyncCapability> table = {
        {u"trash"_s, {SyncEntityType::TrashEntry}, {}, {u"purge"_s}, {}},
        {u"visitCareProducts"_s, {}, {{SyncEntityType::Visit, {u"careProducts"_s}}}, {}, {}},
        {u"visitClipperBlades"_s, {}, {{SyncEntityType::Visit, {u"clipperBlades"_s}}}, {},
         {u"visitCareProducts"_s}},
        {u"changeHistory"_s, {}, {}, {}, {}},
    };
    return table;
}

const QList<SyncCapability> &SyncCapabilities::testExtensions()
{
    static const QList<SyncCapability> table;
    return table;
}

const QStringList &SyncCapabilities::declared()
{
    static const QStringList names = [] {
        QStringList all;
        for (const QList<SyncCapability> *table : {&legacy(), &modern(), &testExtensions()}) {
            for (const SyncCapability &capability : *table) {
                // The tables may name a feature the sync scope excludes; it is dropped here,
                // before the session opens, so the server never sees it declared.
                if (!VelmoSyncScope::excludedFeatures().contains(capability.name))
                    all.append(capability.name);
            }
        }
        return UnicodeText::sortedUnique(all);
    }();
    return names;
}

// Only the types of a capability are searched, not its fields. TagAssignment gives "tags", while
// Visit gives nothing although two capabilities add fields to it.
std::optional<QString> SyncCapabilities::capability(SyncEntityType type)
{
    for (const QList<SyncCapability> *table : {&legacy(), &modern(), &testExtensions()}) {
        for (const SyncCapability &candidate : *table) {
            if (candidate.types.contains(type))
                return candidate.name;
        }
    }
    return std::nullopt;
}

namespace {

QSet<QString> syncCapabilitiesCarryingData(std::initializer_list<const QList<SyncCapability> *> tables)
{
    QSet<QString> names;
    for (const QList<SyncCapability> *table : tables) {
        for (const SyncCapability &capability : *table) {
            // Names that only announce a behaviour, such as "tagDeletion" or "changeHistory", have
            // no types, fields or operations and are left out.
            if (capability.carriesData())
                names.insert(capability.name);
        }
    }
    return names;
}

} // namespace

const QSet<QString> &SyncCapabilities::dataCapabilities()
{
    static const QSet<QString> names =
        syncCapabilitiesCarryingData({&legacy(), &modern(), &testExtensions()});
    return names;
}

const QSet<QString> &SyncCapabilities::legacyDataCoverage()
{
    // With the present table this is "tags" and "bookings". A data-carrying entry added to
    // legacy() would also count as covered in stores that recorded no coverage.
    static const QSet<QString> names = syncCapabilitiesCarryingData({&legacy()});
    return names;
}

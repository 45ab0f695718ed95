#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/trash/TrashEntryRecord.h"
#include "domain/trash/TrashMember.h"
#include "domain/trash/TrashRoot.h"
#include "domain/trash/TrashState.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

struct CommitContext;
class PetPhotoCacheFiles;
class StoreContext;
class StoredObject;
class TrashEntryMO;

/**
 * The trash over the store context. Moving a card to the trash writes only its trash entry;
 * the card and its subtree keep their rows, and every query leaves out what an open entry
 * (trashed or purged) covers. Main thread only; store errors are thrown unless said otherwise.
 */
class TrashStore
{
public:
    TrashStore() = delete;

    /** The kinds that go to the trash with a card. */
    static const QSet<SyncEntityType> &memberTypes();

    /** The trash entry rows in those states, in store order. */
    static QList<TrashEntryMO *> entries(StoreContext &context, const QSet<TrashState> &states);
    /** The same as records; rows that cannot be read are left out. */
    static QList<TrashEntryRecord> records(StoreContext &context, const QSet<TrashState> &states);

    /**
     * What the open entries hide, down the ownership chain. `excluding` leaves one entry out;
     * `only` restricts the entries to those ids. At most a few fetches however large the trash.
     */
    static DeletionIndex index(StoreContext &context, const std::optional<QUuid> &excluding = {},
                               const std::optional<QSet<QUuid>> &only = {});
    /** What the given entries hide, whatever their state. */
    static DeletionIndex index(const QList<TrashEntryRecord> &entries, StoreContext &context);

    /**
     * Whether the record is hidden: clients, pets and visits by the index; contacts, sections,
     * tag assignments and pet facts through the card they belong to; other kinds never. Reads
     * nothing while the index is empty.
     */
    static bool hides(SyncEntityType type, const QUuid &id, const DeletionIndex &index,
                      StoreContext &context);

    /**
     * Whether an open entry hides the client, pet or visit, itself or through a card it belongs
     * to: what index() says of that one card, found through its ownership chain and one fetch
     * of those cards' entries instead of reading the whole trash, so that every write can ask.
     */
    static bool hidesCard(const TrashRoot &card, StoreContext &context);

    /** The cards the entry's root belongs to, the client before the pet. */
    static QList<TrashRoot> owners(const TrashEntryRecord &entry, StoreContext &context);
    static QList<TrashRoot> owners(const TrashRoot &card, StoreContext &context);
    /** The same from the card's row (a PetMO or VisitMO); none for a client or a missing row. */
    static QList<TrashRoot> owners(TrashRootType root, const StoredObject *row);
    /** "Client", "Pet" or "Visit": the entity of the card's rows. */
    static QString cardEntity(TrashRootType root);
    /** The trash entries of those cards in the given states; unreadable ones count as none. */
    static QList<TrashEntryRecord> ownerRecords(const TrashEntryRecord &entry,
                                                StoreContext &context,
                                                const QSet<TrashState> &states);
    /**
     * The trashed entries the trash list offers: the root row still exists and no card it
     * belongs to was removed for good.
     */
    static QList<TrashEntryRecord> listedRecords(StoreContext &context);

    /** "Bello (Anna Muster)", "Besuch 03.02.2025 – Bello": how confirmations and rows name a card. */
    static QString title(TrashRootType root, const QUuid &id, StoreContext &context);
    /** The name inside a sentence: a pet's own name, otherwise the title. */
    static QString name(TrashRootType root, const QUuid &id, StoreContext &context);

    /** Whether the record was removed for good; counts the context's unsaved rows too. */
    static bool isTombstoned(SyncEntityType type, const QUuid &id, StoreContext &context);
    static QSet<QString> tombstoneKeys(StoreContext &context);

    // Subtree and contents (TrashStoreSubtree.cpp)

    /**
     * The records that go to the trash with the card, whether or not other entries hide them
     * already: the client, its contacts, the pets, the visits, then the sections, tag
     * assignments and pet facts of all of them. A fixed number of fetches whatever the size.
     */
    static QList<TrashMember> subtree(TrashRootType root, const QUuid &id, StoreContext &context);

    /** A subtree member with the cards it hangs on, as the subtree read found them. */
    struct LinkedMember
    {
        TrashMember member;
        /**
         * The member is hidden when the trash hides any of these: its card (the card itself, a
         * contact's client, a section's or tag's card, a fact's pet and visit) and the cards
         * above that inside the subtree. So the roots of the open entries alone decide it, for
         * members whose root's owners are not in the trash. None when the row names no card,
         * as hides() decides for such rows.
         */
        QList<SectionOwner> cards;

        bool hiddenBy(const DeletionIndex &index) const
        {
            for (const SectionOwner &card : cards) {
                if (index.contains(card))
                    return true;
            }
            return false;
        }
    };
    /** subtree() with each member's cards, so that hiding is decided without reading again. */
    static QList<LinkedMember> linkedSubtree(TrashRootType root, const QUuid &id,
                                             StoreContext &context);

    /** What a trash row says went along with an entry. */
    struct Contents
    {
        /** "Ohne Namen" for a pet without a name; in the order of the file browser. */
        QStringList petNames;
        int visits = 0;

        friend bool operator==(const Contents &, const Contents &) = default;
    };
    /** The entry's pets and visits that `hidden` (what the other open entries hide) does not hold. */
    static Contents contents(const TrashEntryRecord &entry, const DeletionIndex &hidden,
                             StoreContext &context);

    // Open operations and final deletion (TrashStoreRemoval.cpp)

    /** The entries whose latest change the server has not confirmed yet. */
    static QSet<QUuid> entriesWithOpenOperations(StoreContext &context);

    /**
     * Deletes the members' rows for good inside the caller's commit, children first, and
     * leaves one tombstone per record; saves nothing. All rows are read before the first is
     * deleted. Kinds outside memberTypes() are left alone. The cached photo files of the pets
     * are removed only once the commit is saved.
     */
    static void deleteRecords(const QList<TrashMember> &members, const PetPhotoCacheFiles &photos,
                              const CommitContext &commit);

private:
    static DeletionIndex index(const QList<TrashRoot> &roots, StoreContext &context);
};

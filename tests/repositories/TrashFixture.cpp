/*
 * Builds the shared card tree in one save and gives the trash tests short ways to act on it. trash
 * and restore go through the repository, while changeEntry edits the row directly.
 */
#include "TrashFixture.h"

#include "persistence/model/trash/TrashEntryMO.h"

using namespace Qt::StringLiterals;

TrashFixture::TrashFixture()
{
    anna = addClient(context(), u"Anna"_s);
    annaPhone = addContact(anna, u"0171 1234567"_s);
    bello = addPet(anna, u"Bello"_s);
    belloVisit = addVisit(bello);
    belloVisit2 = addVisit(bello);
    luna = addPet(anna, u"Luna"_s);
    lunaVisit = addVisit(luna);
    bert = addClient(context(), u"Bert"_s);
    max = addPet(bert, u"Max"_s);
    maxVisit = addVisit(max);
    EXPECT_TRUE(context().save());
}

SaveOutcome TrashFixture::trash(TrashRootType root, const QUuid &cardID, int atSecond)
{
    // Set before the call, because the entry's timestamp is taken from this clock.
    store.now = testInstant(atSecond);
    return repository.moveToTrash(root, cardID, openGate());
}

SaveOutcome TrashFixture::restore(TrashRootType root, const QUuid &cardID, int atSecond)
{
    store.now = testInstant(atSecond);
    return repository.restoreFromTrash(entryOf(root, cardID), openGate());
}

TrashEntryMO *TrashFixture::entryRow(TrashRootType root, const QUuid &cardID)
{
    return context().fetchObject<TrashEntryMO>(TrashEntryMO::entityName, entryOf(root, cardID));
}

void TrashFixture::changeEntry(TrashRootType root, const QUuid &cardID,
                               const std::function<void(TrashEntryMO &)> &change)
{
    TrashEntryMO *entry = entryRow(root, cardID);
    // A card that was never trashed has no entry yet; adding one lets tests purge or damage it
    // without a prior moveToTrash.
    if (!entry)
        entry = addTrashEntry(context(), root, cardID);
    change(*entry);
    EXPECT_TRUE(context().save());
}

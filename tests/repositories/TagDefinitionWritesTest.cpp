/*
 * Checks how tag definitions are edited, archived, deleted and reordered through the repository.
 * An edit test loads a draft as baseline, may change the row directly to play another device, then
 * saves and compares the outcome with the queued updates, which name the exact fields written.
 * Deletion keeps the row and marks it as archived with no scopes. Refusals run from two tables,
 * split by whether they are decided before or after the row is looked up. Moves run as a
 * parameterised test over the same four groups.
 */
#include "TagWritesFixture.h"
#include "WriteChecks.h"

#include "domain/tags/StandardColor.h"
#include "domain/tags/TagDefinitionDraft.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The form of a stored definition as it loads it. */
TagDefinitionDraft definitionFormOf(TagDefinitionMO *definition)
{
    return TagDefinitionDraft(definition->makeRecord());
}

// Without any feature list Development may still delete, while the sync test store is refused in
// that state.
OrganisationDeletionGate developmentGate()
{
    return {StoreEnvironment::Development, std::nullopt};
}

class TagDefinitionWrites : public TagWrites
{
protected:
    // The flag member is already defined when this body runs, because default member initialisers
    // come first. Changing the row directly bypasses the repository, so it queues nothing and
    // leaves the revision at 0.
    TagDefinitionWrites()
    {
        flag->setColorKey(u"orange"_s);
        flag->setIconName(u"scissors"_s);
        flag->setImportance(u"important"_s);
        context().save();
    }

    TagDefinitionMO *flag = define(u"flag"_s, u"Beißt"_s);

    /** The form as loaded from the row, before another device changed the row. */
    TagDefinitionDraft loadedBefore(TagDefinitionMO *definition,
                                    const std::function<void(TagDefinitionMO &)> &underneath)
    {
        // The baseline must be taken before the row is changed. Taken afterwards it would already
        // hold the new value, and there would be no difference left to merge.
        const TagDefinitionDraft baseline = definitionFormOf(definition);
        underneath(*definition);
        context().save();
        return baseline;
    }
    // Reloads the member list and returns a pointer into it, so the pointer is good only until the
    // next call. The result is null when nothing has been queued.
    const TagDefinitionPayloadV4 *lastDefinitionPayload()
    {
        mutations = savedMutations(context());
        return mutations.isEmpty() ? nullptr : mutations.last().payload.get<TagDefinitionPayloadV4>();
    }
    // Filled only by lastDefinitionPayload(), so a test has to call that before reading the list.
    QList<SavedMutation> mutations;
};

TEST_F(TagDefinitionWrites, AnEditWritesWhatTheFormChangedAndKeepsWhatAnotherDeviceChanged)
{
    // Set here so that it can be found again as the baseServerRevision of the queued mutation.
    flag->setServerRevision(5);
    context().save();
    const TagDefinitionDraft baseline =
        loadedBefore(flag, [](TagDefinitionMO &row) { row.setColorKey(u"red"_s); });
    TagDefinitionDraft draft = baseline;
    // The outer whitespace is dropped and the inner run with the line break becomes one blank,
    // giving "Beißt oft".
    draft.name = u"  Beißt \n oft "_s;
    draft.iconName = std::nullopt; // an edit writes no default icon

    EXPECT_EQ(repository().updateTagDefinition(*flag->id(), draft, baseline), SaveOutcome::Saved);

    // The colour is not listed. The draft still has the baseline's orange, so the form did not
    // touch it, even though the row is red by now.
    EXPECT_EQ(queued(), (QList<TagWritesQueued>{
                            definitionUpdate(*flag->id(), {u"name"_s, u"iconName"_s})}));
    const TagDefinitionPayloadV4 *payload = lastDefinitionPayload();
    EXPECT_EQ(payload->name, u"Beißt oft"_s);
    EXPECT_EQ(payload->iconName, std::nullopt);
    // The payload also carries values the edit left alone, here the red of the other device, while
    // the changed fields name only what the form wrote.
    EXPECT_EQ(payload->colorKey, u"red"_s);
    EXPECT_EQ(payload->updatedAt, store.now);
    EXPECT_EQ(mutations.last().baseServerRevision, 5);
    EXPECT_EQ(mutations.last().entityLocalVersion, 2);
}

TEST_F(TagDefinitionWrites, AnEditThatChangesNothingWritesNothing)
{
    const TagDefinitionDraft baseline =
        loadedBefore(flag, [](TagDefinitionMO &row) { row.setName(u"Anders"_s); });

    // Draft and baseline agree, so the form changed nothing and the other device's name must stay.
    EXPECT_EQ(repository().updateTagDefinition(*flag->id(), baseline, baseline),
              SaveOutcome::Unchanged);
    TagDefinitionDraft draft = baseline;
    draft.name = u"Anders"_s; // what is stored already
    EXPECT_EQ(repository().updateTagDefinition(*flag->id(), draft, baseline),
              SaveOutcome::Unchanged);
    // Neither call committed anything, and the direct change to the row does not count as a
    // revision either.
    EXPECT_EQ(repository().revision(), 0);
}

TEST_F(TagDefinitionWrites, ValuesOfANewerVersionStayAsStored)
{
    // The scopes mix the known client with kennel, which a draft keeps apart among its unknown
    // scopes.
    TagDefinitionMO *sticker = define(u"sticker"_s, u"Neu"_s, u"client,kennel"_s);
    sticker->setColorKey(u"pink"_s);
    sticker->setIconName(u"sparkles"_s);
    sticker->setImportance(u"critical"_s);
    context().save();
    // Another device adds a scope this version does not know.
    const TagDefinitionDraft baseline = loadedBefore(
        sticker, [](TagDefinitionMO &row) { row.setScopes(u"client,kennel,salon"_s); });
    TagDefinitionDraft draft = baseline;
    draft.name = u"Neuer"_s;
    // Scopes now change on both sides, in the form by pet and in the row by salon. As only an
    // unknown scope was added underneath, the two are merged instead of ending in an edit
    // conflict.
    draft.scopes.insert(TagScopeValue::Pet);

    EXPECT_EQ(repository().updateTagDefinition(*sticker->id(), draft, baseline), SaveOutcome::Saved);

    const TagDefinitionPayloadV4 *payload = lastDefinitionPayload();
    EXPECT_EQ(mutations.last().changedFields, (QStringList{u"name"_s, u"scopes"_s}));
    EXPECT_EQ(payload->kind, u"sticker"_s);
    EXPECT_EQ(payload->colorKey, u"pink"_s);
    EXPECT_EQ(payload->iconName, u"sparkles"_s);
    EXPECT_EQ(payload->importance, u"critical"_s);
    // The known scopes come first, then the unknown ones as the row has them. The form never saw
    // salon, so writing just the draft's own scopes would have dropped it.
    EXPECT_EQ(payload->scopes,
              (QStringList{u"client"_s, u"pet"_s, u"kennel"_s, u"salon"_s}));
}

TEST_F(TagDefinitionWrites, ArchivingLeavesTheCardsAsTheyAre)
{
    assign(flag, client);

    EXPECT_EQ(repository().setTagDefinitionArchived(*flag->id(), true), SaveOutcome::Saved);
    EXPECT_EQ(repository().setTagDefinitionArchived(*flag->id(), true), SaveOutcome::Unchanged);
    // An archived flag stays visible on the cards that already carry it.
    EXPECT_EQ(names(repository().cardTags(client).flags), QStringList{u"Beißt"_s});
    EXPECT_EQ(repository().setTagDefinitionArchived(*flag->id(), false), SaveOutcome::Saved);

    // Three calls leave two entries, because archiving for the second time wrote nothing.
    EXPECT_EQ(queued(), (QList<TagWritesQueued>{definitionUpdate(*flag->id(), {u"isArchived"_s}),
                                                definitionUpdate(*flag->id(), {u"isArchived"_s})}));
    EXPECT_FALSE(repository().tagDefinition(*flag->id())->isArchived);
}

TEST_F(TagDefinitionWrites, DeletingTakesTheTagOffEveryCardOutsideTheTrash)
{
    ClientMO *bert = addClient(context(), u"Bert"_s);
    PetMO *bertsPet = addPet(bert, u"Rex"_s);
    // Only the client is put in the trash. His pet counts as trashed through him, so the pet's
    // card is left alone below.
    addTrashEntry(context(), TrashRootType::Client, *bert->id());
    assign(flag, client);
    assign(flag, SectionOwner::pet(*bertsPet->id()));
    const QUuid id = *flag->id();

    EXPECT_EQ(repository().deleteTagDefinition(id, developmentGate()), SaveOutcome::Saved);

    // The client's card is switched off before the definition itself changes. There is no entry
    // for Rex.
    EXPECT_EQ(queued(), (QList<TagWritesQueued>{switched(id, client),
                                                definitionUpdate(id, {u"isArchived"_s, u"scopes"_s})}));
    // The row still exists with its name. Being archived without scopes is what makes isDeleted()
    // true.
    const TagDefinitionRecord deleted = *repository().tagDefinition(id);
    EXPECT_TRUE(deleted.isDeleted());
    EXPECT_EQ(deleted.name, u"Beißt"_s);
    EXPECT_TRUE(assignment(id, SectionOwner::pet(*bertsPet->id()))->isActive);
    // The first argument asks for archived definitions as well, and even then a deleted one is not
    // listed.
    EXPECT_EQ(repository().tagDefinitions(true, false), QList<TagDefinitionRecord>{});

    // Once deleted, it stays so.
    EXPECT_EQ(repository().deleteTagDefinition(id, developmentGate()), SaveOutcome::Unchanged);
    EXPECT_EQ(queued().size(), 2);
}

TEST_F(TagDefinitionWrites, DeletingAnArchivedDefinitionOnlyClearsItsScopes)
{
    // Already archived by the last argument, so deletion has only the scopes left to write.
    TagDefinitionMO *archived = define(u"group"_s, u"Alt"_s, u"client"_s, true);
    // Production needs tagDeletion in the server's list; a list with trash alone is refused
    // further down.
    const OrganisationDeletionGate synced{StoreEnvironment::Production,
                                          QSet<QString>{u"tagDeletion"_s, u"trash"_s}};

    EXPECT_EQ(repository().deleteTagDefinition(*archived->id(), synced), SaveOutcome::Saved);

    EXPECT_EQ(queued(), QList<TagWritesQueued>{definitionUpdate(*archived->id(), {u"scopes"_s})});
}

TEST_F(TagDefinitionWrites, RefusalsWriteNothing)
{
    // Archived without scopes is the state that deletion leaves, so this row counts as deleted
    // without a call to deleteTagDefinition().
    const QUuid deleted = *define(u"group"_s, u"Weg"_s, {}, true)->id();
    // A row without kind, as a damaged store may hold it.
    TagDefinitionMO *corrupt = addTagDefinition(context(), u"group"_s);
    corrupt->setValue(TagDefinitionMO::Kind, StoreValue());
    context().save();
    const QUuid corruptID = *corrupt->id();
    const QUuid vanished = QUuid::createUuid();
    const QUuid id = *flag->id();
    const TagDefinitionDraft baseline = definitionFormOf(flag);
    // Each draft starts as a copy of the baseline, so only what the change touches differs and the
    // refusal can be traced to it.
    const auto edited = [&](auto change) {
        TagDefinitionDraft draft = baseline;
        change(draft);
        return draft;
    };
    const TagDefinitionDraft renamed = edited([](TagDefinitionDraft &d) { d.name = u"Neu"_s; });
    const QString entity = TagDefinitionMO::entityName;
    const QString conflictTail =
        u"). Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. "
        u"Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und die "
        u"Änderung erneut eintragen."_s;
    const QString notFound = u"Gruppe/Markierung wurde nicht gefunden. Möglicherweise wurde die "
                             u"Ansicht nicht aktualisiert."_s;
    const QString gone = u"„Weg“ wurde gelöscht."_s;

    // Refused before any commit: nothing is read, not even the clock.
    expectRefusals(store, {
        tagRefusal("blank name", entity, [&](CRMRepository &r) {
            // Whitespace is cleaned up first, which leaves this name empty.
            r.updateTagDefinition(id, edited([](TagDefinitionDraft &d) { d.name = u" \n "_s; }), baseline);
        }, u"Bitte einen Namen eingeben."_s),
        tagRefusal("81 characters, each of two code points", entity, [&](CRMRepository &r) {
            // The letter and its combining accent show as one character, so 81 of them hold 162
            // code points.
            r.updateTagDefinition(id, edited([](TagDefinitionDraft &d) {
                d.name = u"e\u0301"_s.repeated(81);
            }), baseline);
        }, u"Der Name ist zu lang (höchstens 80 Zeichen)."_s),
        tagRefusal("no scope, an unknown one does not count", entity, [&](CRMRepository &r) {
            r.updateTagDefinition(id, edited([](TagDefinitionDraft &d) {
                d.scopes.clear();
                d.unknownScopes = {u"kennel"_s};
            }), baseline);
        }, u"Bitte mindestens einen Bereich wählen (Kunde, Tier oder Besuch)."_s),
        tagRefusal("sync test store before its first session", entity, [&](CRMRepository &r) {
            // No list has arrived yet, which gives a different message from a list that lacks
            // tagDeletion.
            r.deleteTagDefinition(id, {StoreEnvironment::SyncTest, std::nullopt});
        }, u"Löschen ist nach dem ersten Abgleich dieser Sitzung möglich – bitte zuerst "
           u"„Jetzt synchronisieren“."_s),
        tagRefusal("server without tag deletion", entity, [&](CRMRepository &r) {
            r.deleteTagDefinition(id, {StoreEnvironment::Production, QSet<QString>{u"trash"_s}});
        }, u"Der Server kann Gruppen und Flags noch nicht löschen (Server-Update 1.7.2 fehlt). "
           u"Archivieren geht weiterhin."_s),
        tagRefusal("a standard colour", entity, [&](CRMRepository &r) {
            // The gate is open here, so the refusal can only come from the fixed id of the
            // built-in colour.
            r.deleteTagDefinition(StandardColor::definitionID(TagColorValue::Red), developmentGate());
        }, u"Die eingebauten Farben können nicht gelöscht werden."_s),
    });
    // Has to stand before the next table, whose calls get as far as looking up the row.
    EXPECT_EQ(store.clockReads, 0);

    // These refusals depend on the row, which must exist, have a kind and not be deleted. Deletion
    // is final: even reactivating is refused, whereas deleting again merely reports Unchanged.
    expectRefusals(store, {
        tagRefusal("editing a deleted definition", entity,
                   [&](CRMRepository &r) { r.updateTagDefinition(deleted, renamed, baseline); }, gone),
        tagRefusal("archiving a deleted definition", entity,
                   [&](CRMRepository &r) { r.setTagDefinitionArchived(deleted, true); }, gone),
        tagRefusal("reactivating a deleted definition", entity,
                   [&](CRMRepository &r) { r.setTagDefinitionArchived(deleted, false); }, gone),
        tagRefusal("moving a deleted definition", entity, [&](CRMRepository &r) {
            r.moveTagDefinition(deleted, TagMoveDirection::Up, true);
        }, gone),
        {"editing a vanished row", entity,
         [&](CRMRepository &r) { r.updateTagDefinition(vanished, renamed, baseline); },
         CRMError::notFound(SyncEntityType::TagDefinition), notFound},
        {"archiving a vanished row", entity,
         [&](CRMRepository &r) { r.setTagDefinitionArchived(vanished, true); },
         CRMError::notFound(SyncEntityType::TagDefinition), notFound},
        {"moving a vanished row", entity,
         [&](CRMRepository &r) { r.moveTagDefinition(vanished, TagMoveDirection::Down, false); },
         CRMError::notFound(SyncEntityType::TagDefinition), notFound},
        {"deleting a vanished row", entity,
         [&](CRMRepository &r) { r.deleteTagDefinition(vanished, developmentGate()); },
         CRMError::notFound(SyncEntityType::TagDefinition), notFound},
        {"editing a row without kind", entity,
         [&](CRMRepository &r) { r.updateTagDefinition(corruptID, renamed, baseline); },
         CRMError::corruptRecord(SyncEntityType::TagDefinition),
         u"Ein gespeicherter Datensatz (Gruppe/Markierung) ist unvollständig. Es wurde nichts "
         u"verändert."_s},
    });

    // Changed underneath: nothing of the edit is written, not even the fields without conflict.
    flag->setName(u"Zwickt"_s);
    flag->setScopes(u"client"_s);
    context().save();
    // Three fields differ from the baseline. Name and scopes clash with the row, while the colour
    // is still orange there and teal alone could have been saved.
    TagDefinitionDraft both = renamed;
    both.color = TagColor(TagColorValue::Teal);
    both.scopes = {TagScopeValue::Pet};
    expectRefused(store, entity, [&] { repository().updateTagDefinition(id, both, baseline); },
                  CRMError::editConflict(SyncEntityType::TagDefinition, {u"name"_s, u"scopes"_s}),
                  u"Nicht gespeichert: Gruppe/Markierung wurde inzwischen an anderer Stelle "
                  u"geändert (Name, Bereiche"_s + conflictTail);
    EXPECT_EQ(repository().tagDefinition(id)->color, TagColor(TagColorValue::Orange));
}

/** A move on the groups A, B, archived X and C, numbered 1 to 4. */
struct DefinitionMove
{
    const char *label;
    QString moved;
    TagMoveDirection direction;
    // Decides whether an archived neighbour is swapped with or jumped over.
    bool includeArchived;
    // The groups expected after the move, each as name plus position, with the archived one
    // included.
    QStringList order;
    // The groups whose new position is queued, in queue order. An empty list means that the move
    // reports Unchanged.
    QStringList written;
};

// GoogleTest finds this overload through the namespace of the type, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const DefinitionMove &move, std::ostream *out)
{
    *out << move.label;
}

// Derives from TagWrites directly, so the ready-made flag of TagDefinitionWrites is not among the
// rows.
class TagDefinitionMoves : public TagWrites, public testing::WithParamInterface<DefinitionMove>
{
};

TEST_P(TagDefinitionMoves, SwapWithTheNearestShownNeighbourAndNumberTheKind)
{
    const DefinitionMove &move = GetParam();
    QHash<QString, QUuid> ids;
    qint64 position = 0;
    for (const QString &name : {u"A"_s, u"B"_s, u"X"_s, u"C"_s}) {
        TagDefinitionMO *group = define(u"group"_s, name, u"client"_s, name == u"X"_s);
        // Counts up before use, so the positions run from 1 to 4.
        group->setSortIndex(++position);
        ids.insert(name, *group->id());
    }
    // Shares the name A with a group but is of another kind. Its position 7 must survive each
    // move, since only the moved kind is numbered.
    TagDefinitionMO *flag = define(u"flag"_s, u"A"_s);
    flag->setSortIndex(7);
    context().save();

    const SaveOutcome outcome =
        repository().moveTagDefinition(ids.value(move.moved), move.direction, move.includeArchived);

    EXPECT_EQ(outcome, move.written.isEmpty() ? SaveOutcome::Unchanged : SaveOutcome::Saved);
    QStringList order;
    for (const TagDefinitionRecord &definition : repository().tagDefinitions(true, false)) {
        if (definition.kind == TagKindValue::Group)
            order.append(definition.name + QString::number(definition.sortIndex));
    }
    EXPECT_EQ(order, move.order);
    QList<TagWritesQueued> written;
    for (const QString &name : move.written)
        written.append(definitionUpdate(ids.value(name), {u"sortIndex"_s}));
    // Groups that keep their number must not be queued, and the order of the entries counts.
    EXPECT_EQ(queued(), written);
    EXPECT_EQ(repository().tagDefinition(*flag->id())->sortIndex, 7);
}

// Moving C up with X hidden turns A1 B2 X3 C4 into A1 C2 X3 B4: C trades places with B, and X
// keeps 3, so only C and B are written. With X shown, C trades with X instead and B keeps 2.
const DefinitionMove definitionMoves[] = {
    {"first up", u"A"_s, TagMoveDirection::Up, true, {u"A1"_s, u"B2"_s, u"X3"_s, u"C4"_s}, {}},
    {"last down", u"C"_s, TagMoveDirection::Down, false, {u"A1"_s, u"B2"_s, u"X3"_s, u"C4"_s}, {}},
    {"second up", u"B"_s, TagMoveDirection::Up, false, {u"B1"_s, u"A2"_s, u"X3"_s, u"C4"_s},
     {u"B"_s, u"A"_s}},
    {"up onto an archived one shown", u"C"_s, TagMoveDirection::Up, true,
     {u"A1"_s, u"B2"_s, u"C3"_s, u"X4"_s}, {u"C"_s, u"X"_s}},
    {"up past an archived one hidden", u"C"_s, TagMoveDirection::Up, false,
     {u"A1"_s, u"C2"_s, u"X3"_s, u"B4"_s}, {u"C"_s, u"B"_s}},
    {"down past an archived one hidden", u"B"_s, TagMoveDirection::Down, false,
     {u"A1"_s, u"C2"_s, u"X3"_s, u"B4"_s}, {u"C"_s, u"B"_s}},
};

INSTANTIATE_TEST_SUITE_P(Groups, TagDefinitionMoves, testing::ValuesIn(definitionMoves));

TEST_F(TagDefinitionWrites, AMoveNumbersAKindThatWasNeverNumbered)
{
    // Rows of older versions all share position 0 and sort by name.
    const QUuid berta = *define(u"flag"_s, u"Berta"_s)->id();
    const QUuid cleo = *define(u"flag"_s, u"Cleo"_s)->id();

    // All three flags stand at 0 and sort as Beißt, Berta, Cleo, the first coming from the
    // fixture. Swapping two equal positions would change nothing, so the whole kind has to be
    // numbered.
    EXPECT_EQ(repository().moveTagDefinition(cleo, TagMoveDirection::Up, false), SaveOutcome::Saved);

    EXPECT_EQ(names(repository().tagDefinitions(false, false)),
              (QStringList{u"Beißt"_s, u"Cleo"_s, u"Berta"_s}));
    // Beißt keeps its place but goes from 0 to 1, so it is queued too. The entries follow the new
    // order.
    EXPECT_EQ(queued(), (QList<TagWritesQueued>{definitionUpdate(*flag->id(), {u"sortIndex"_s}),
                                                definitionUpdate(cleo, {u"sortIndex"_s}),
                                                definitionUpdate(berta, {u"sortIndex"_s})}));
}

} // namespace

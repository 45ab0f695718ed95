/*
 * Exercises the repository call that makes a tag and puts it on a card in one commit, and the
 * merging of edits to an assignment's note. Tests run on the fixture's saved client, pet and
 * visit, call the repository and compare the result with the outbox rows and the records read
 * back. The outbox keeps growing within a test, so checks take it from a known position or count
 * it in total. Refused calls are listed in tables of lambdas with the expected error and German
 * text, and an accepted counterpart follows them.
 */
#include "TagWritesFixture.h"
#include "WriteChecks.h"

#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A quick tag as the sheet asks for it and the definition it makes. */
struct QuickTagCase
{
    const char *label;
    TagKindValue kind;
    QString name;
    std::optional<QString> icon;
    std::optional<TagColor> color;
    // What the new definition must hold, as opposed to the request above: a blank flag name, an
    // unsuitable icon or a flag's colour is replaced rather than refused.
    QString storedName;
    std::optional<QString> storedIcon;
    std::optional<QString> storedImportance;
    QString storedColor;
};

// Each table row adds exactly two outbox rows, the definition before the assignment whose id is
// derived from it.
TEST_F(TagWrites, AQuickTagMakesItsDefinitionAndGivesIt)
{
    // Positions follow the highest of the kind, deleted definitions included.
    define(u"flag"_s, u"Alt"_s, {}, true)->setSortIndex(4);
    context().save();
    // Flags come out orange with the importance hint whatever colour is asked for, so Red is
    // dropped. Groups keep a known colour, fall back to blue and store neither icon nor
    // importance. A blank flag name takes the German label of its icon, and runs of whitespace,
    // newlines included, shrink to one space: "  Zahlt \n spät " becomes "Zahlt spät".
    const QuickTagCase rows[] = {
        {"flag named after its icon", TagKindValue::Flag, u" \n "_s, u"scissors"_s,
         TagColorValue::Red, u"Schere"_s, u"scissors"_s, u"hint"_s, u"orange"_s},
        {"flag with an icon it may not carry", TagKindValue::Flag, u"  Zahlt \n spät "_s,
         u"sparkles"_s, std::nullopt, u"Zahlt spät"_s, u"flag"_s, u"hint"_s, u"orange"_s},
        {"teal group", TagKindValue::Group, u"VIP"_s, u"star"_s, TagColorValue::Teal, u"VIP"_s,
         std::nullopt, std::nullopt, u"teal"_s},
        {"group without colour", TagKindValue::Group, u"Stamm"_s, std::nullopt, std::nullopt,
         u"Stamm"_s, std::nullopt, std::nullopt, u"blue"_s},
    };
    // Starts at 0 because the saves of the fixture and of the deleted flag leave no outbox rows.
    // It then moves on by two per table row: 0, 2, 4, 6.
    qsizetype before = 0;
    for (const QuickTagCase &row : rows) {
        SCOPED_TRACE(row.label);
        const QUuid id = repository().quickCreateTag(row.kind, row.name, row.icon, row.color, pet);

        EXPECT_EQ(queued(before), (QList<TagWritesQueued>{definitionCreate(id),
                                                          assignmentCreate(id, pet)}));
        const QList<SavedMutation> mutations = savedMutations(context());
        const TagDefinitionPayloadV4 *made = mutations[before].payload.get<TagDefinitionPayloadV4>();
        EXPECT_EQ(made->kind, TagKind(row.kind).rawValue());
        EXPECT_EQ(made->name, row.storedName);
        EXPECT_EQ(made->iconName, row.storedIcon);
        EXPECT_EQ(made->importance, row.storedImportance);
        EXPECT_EQ(made->colorKey, row.storedColor);
        // All three scopes are expected, not just that of the pet the tag was given to.
        EXPECT_EQ(made->scopes, (QStringList{u"client"_s, u"pet"_s, u"visit"_s}));
        EXPECT_TRUE(assignment(id, pet)->isActive);
        before = queued().size();
    }
    QList<qint64> positions;
    for (const TagDefinitionRecord &definition : repository().tagDefinitions(false, false))
        positions.append(definition.sortIndex);
    // The deleted flag holds position 4, so the new flags get 5 and 6. There was no group before,
    // so the groups get 1 and 2.
    EXPECT_EQ(positions, (QList<qint64>{1, 2, 5, 6}));
}

TEST_F(TagWrites, AQuickTagReusesTheDefinitionTheNameLookupFinds)
{
    // Two groups of the same name: the one first in definition order is the one reused.
    TagDefinitionMO *later = define(u"group"_s, u"stammkunde"_s, u"client,kennel"_s, true);
    later->setSortIndex(2);
    // Created second but ordered first by its sort index, so a lookup going by creation order
    // would fail the test.
    TagDefinitionMO *first = define(u"group"_s, u"Stammkunde"_s, u"client,kennel"_s, true);
    first->setSortIndex(1);
    first->setColorKey(u"green"_s);
    define(u"group"_s, u"Stamm kunde"_s, {}, true); // deleted: never reused
    context().save();
    const QString typed = u"  STAMMKUNDE "_s;
    // The public lookup ignores case and outer spaces and must pick the same group as the quick
    // tag below. A failure ends the test here, since the later checks build on this match.
    ASSERT_EQ(repository().existingDefinition(typed, TagKindValue::Group)->id, *first->id());

    EXPECT_EQ(repository().quickCreateTag(TagKindValue::Group, typed, std::nullopt,
                                          TagColorValue::Red, pet),
              *first->id());

    // The update names just the two fields that differ: the group leaves the archive and gains the
    // pet scope. Name and colour are missing from it although "STAMMKUNDE" and Red were passed in.
    EXPECT_EQ(queued(), (QList<TagWritesQueued>{
                            definitionUpdate(*first->id(), {u"isArchived"_s, u"scopes"_s}),
                            assignmentCreate(*first->id(), pet)}));
    const TagDefinitionRecord reused = *repository().tagDefinition(*first->id());
    EXPECT_EQ(reused.name, u"Stammkunde"_s);
    EXPECT_EQ(reused.color, TagColor(TagColorValue::Green));
    // "client,kennel" plus the pet becomes client, pet, kennel: the scope unknown to the program
    // survives, placed after the known ones.
    EXPECT_EQ(reused.scopeRaw, (QStringList{u"client"_s, u"pet"_s, u"kennel"_s}));

    // Given again, nothing changes.
    EXPECT_EQ(repository().quickCreateTag(TagKindValue::Group, typed, std::nullopt, std::nullopt,
                                          pet),
              *first->id());
    // Still the two rows from the first call: the group is out of the archive, covers pets and is
    // on the card, so there is nothing left to queue.
    EXPECT_EQ(queued().size(), 2);

    // A name only a deleted group has makes a new group.
    const QUuid fresh = repository().quickCreateTag(TagKindValue::Group, u"stamm KUNDE"_s,
                                                    std::nullopt, std::nullopt, client);
    // Whitespace inside a name counts, so "stamm KUNDE" does not match the "Stammkunde" groups; it
    // matches the deleted "Stamm kunde" alone.
    EXPECT_EQ(queued(2), (QList<TagWritesQueued>{definitionCreate(fresh),
                                                 assignmentCreate(fresh, client)}));
}

TEST_F(TagWrites, QuickTagRefusalsWriteNothing)
{
    // The pet's trash entry also covers the visit below it, which the "card in the trash" row
    // relies on.
    addTrashEntry(context(), TrashRootType::Pet, *bello->id());
    context().save();
    const QString definitions = TagDefinitionMO::entityName;
    const auto quick = [](TagKind kind, const QString &name, std::optional<TagColor> color,
                          SectionOwner owner) {
        // Captured by value because the lambda runs later, inside expectRefusals(), when the
        // parameters of `quick` no longer exist.
        return [=](CRMRepository &r) { r.quickCreateTag(kind, name, std::nullopt, color, owner); };
    };
    // An unknown raw value still makes a TagColor, so the refusal has to come from the repository
    // and not from the conversion.
    const std::optional<TagColor> pink = TagColor::fromRawValue(u"pink"_s);
    const QString onlyFlagsAndGroups = u"Nur Flags und Gruppen werden so angelegt."_s;

    // The first row breaks two rules, kind and colour, and the message about the kind must win.
    // The length limit counts visible characters, not UTF-16 units: the dog emoji is one character
    // of five units, so 81 of them are refused while 80, which are 400 units, pass at the end of
    // the test.
    expectRefusals(store, {
        tagRefusal("a colour marker, before its colour", definitions,
                   quick(TagKindValue::Marker, u"Rot"_s, pink, client), onlyFlagsAndGroups),
        tagRefusal("a kind of a newer version", definitions,
                   quick(TagKind::fromRawValue(u"sticker"_s), u"Neu"_s, std::nullopt, client),
                   onlyFlagsAndGroups),
        tagRefusal("a group of an unknown colour", definitions,
                   quick(TagKindValue::Group, u"VIP"_s, pink, client),
                   u"Diese Farbe gibt es nicht."_s),
        tagRefusal("a group without name", definitions,
                   quick(TagKindValue::Group, u" \t"_s, std::nullopt, client),
                   u"Bitte einen Namen eingeben."_s),
        tagRefusal("81 characters", definitions,
                   quick(TagKindValue::Flag, u"🐕‍🦺"_s.repeated(81), std::nullopt, client),
                   u"Der Name ist zu lang (höchstens 80 Zeichen)."_s),
    });
    // The refusals above come from the request alone, before the repository asks for the time.
    // This is checked before the next table, whose requests are valid in themselves and fail
    // because of the card.
    EXPECT_EQ(store.clockReads, 0);

    // The new definition goes with the rest of the commit.
    expectRefusals(store, {
        {"a card in the trash", definitions,
         quick(TagKindValue::Flag, u"Beißt"_s, std::nullopt, visitCard),
         CRMError::recordDeleted(SyncEntityType::Visit),
         u"Besuch wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        {"a card that vanished", definitions,
         quick(TagKindValue::Group, u"VIP"_s, std::nullopt, SectionOwner::client(QUuid::createUuid())),
         CRMError::notFound(SyncEntityType::Client),
         u"Kunde wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s},
    });
    // 80 characters are enough.
    EXPECT_FALSE(repository()
                     .quickCreateTag(TagKindValue::Flag, u"🐕‍🦺"_s.repeated(80), std::nullopt,
                                     std::nullopt, client)
                     .isNull());
}

/** A note edit: the note stored when the form loaded `baseline`, and what the form saves. */
struct NoteEdit
{
    const char *label;
    std::optional<QString> stored;
    std::optional<QString> baseline;
    std::optional<QString> note;
    SaveOutcome outcome;
    // Equal to `stored` when the outcome is Unchanged, otherwise the trimmed note, or none for a
    // blank one.
    std::optional<QString> storedAfter;
};

// GoogleTest finds this function through the namespace of NoteEdit, so the two must stay together.
// Failing cases are then shown by their label.
void PrintTo(const NoteEdit &edit, std::ostream *out)
{
    *out << edit.label;
}

class TagNoteEdits : public TagWrites, public testing::WithParamInterface<NoteEdit>
{
};

TEST_P(TagNoteEdits, MergeAgainstTheNoteTheFormLoaded)
{
    const NoteEdit &edit = GetParam();
    TagDefinitionMO *flag = define(u"flag"_s, u"Beißt"_s);
    TagAssignmentMO *row = assign(flag, client);
    row->setNote(edit.stored);
    row->setIsActive(false); // an inactive tag's note may be edited as well
    // A revision other than a default value, so the check of baseServerRevision below proves that
    // the mutation took it from this row.
    row->setServerRevision(3);
    context().save();

    EXPECT_EQ(repository().updateTagNote(*row->id(), edit.note, edit.baseline), edit.outcome);

    EXPECT_EQ(assignment(*flag->id(), client)->note, edit.storedAfter);
    const QList<SavedMutation> mutations = savedMutations(context());
    // Unchanged must also mean that nothing was queued, so there is no mutation to look into.
    if (edit.outcome == SaveOutcome::Unchanged) {
        EXPECT_TRUE(mutations.isEmpty());
        return;
    }
    // Ends the test on a wrong count, because the lines below access the first element.
    ASSERT_EQ(mutations.size(), 1);
    EXPECT_EQ(mutations[0].changedFields, QStringList{u"note"_s});
    EXPECT_EQ(mutations[0].baseServerRevision, 3);
    EXPECT_EQ(mutations[0].payload.get<TagAssignmentPayloadV4>()->note, edit.storedAfter);
}

// The stored note, the baseline and the new note are compared. A new note equal to the baseline
// means the user changed nothing, so "Anders" stays; one equal to the stored note needs no write
// even if the baseline is outdated. Empty and missing text count as the same, so a baseline of ""
// fits a missing note. When all three differ, the edit is a conflict, which
// NoteRefusalsWriteNothing covers.
const NoteEdit noteEdits[] = {
    {"the first note, the form holding an empty text", std::nullopt, u""_s, u"Maulkorb"_s,
     SaveOutcome::Saved, u"Maulkorb"_s},
    {"the first note, the form holding none", std::nullopt, std::nullopt, u" Maulkorb "_s,
     SaveOutcome::Saved, u"Maulkorb"_s},
    {"blank removes the note", u"Maulkorb"_s, u"Maulkorb"_s, u"  \n"_s, SaveOutcome::Saved,
     std::nullopt},
    {"the baseline again, whatever is stored", u"Anders"_s, u"Maulkorb"_s, u"Maulkorb"_s,
     SaveOutcome::Unchanged, u"Anders"_s},
    {"what is stored already", u"Anders"_s, u"Maulkorb"_s, u"Anders"_s, SaveOutcome::Unchanged,
     u"Anders"_s},
};

INSTANTIATE_TEST_SUITE_P(Notes, TagNoteEdits, testing::ValuesIn(noteEdits));

TEST_F(TagWrites, NoteRefusalsWriteNothing)
{
    TagAssignmentMO *changed = assign(define(u"flag"_s, u"Beißt"_s), client);
    changed->setNote(u"Anders"_s);
    // This assignment has no note and is edited without a baseline, so there is no conflict and
    // the deleted definition is the reason for the refusal.
    TagAssignmentMO *ofDeleted = assign(define(u"flag"_s, u"Weg"_s, {}, true), client);
    TagDefinitionMO *vanishing = define(u"flag"_s, u"Verwaist"_s);
    TagAssignmentMO *orphan = assign(vanishing, pet);
    // Removes the definition's row itself, while "Weg" above keeps its row and merely counts as
    // deleted. The assignment stays behind without a definition.
    context().deleteObject(vanishing);
    context().save();
    const QString assignments = TagAssignmentMO::entityName;

    // Stored "Anders", baseline "Maulkorb" and new note "Neu" all differ, hence the conflict in
    // the first row. Capturing the locals by reference works because the rows run before this test
    // function returns.
    expectRefusals(store, {
        {"changed underneath", assignments,
         [&](CRMRepository &r) { r.updateTagNote(*changed->id(), u"Neu"_s, u"Maulkorb"_s); },
         CRMError::editConflict(SyncEntityType::TagAssignment, {u"note"_s}),
         u"Nicht gespeichert: Zuordnung wurde inzwischen an anderer Stelle geändert (Ergänzung). "
         u"Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. "
         u"Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und die "
         u"Änderung erneut eintragen."_s},
        tagRefusal("a tag of a deleted definition", assignments,
                   [&](CRMRepository &r) { r.updateTagNote(*ofDeleted->id(), u"Neu"_s, {}); },
                   u"„Weg“ wurde gelöscht."_s),
        {"a vanished assignment", assignments,
         [&](CRMRepository &r) { r.updateTagNote(QUuid::createUuid(), u"Neu"_s, {}); },
         CRMError::notFound(SyncEntityType::TagAssignment),
         u"Zuordnung wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
         u"aktualisiert."_s},
    });
    // A definition that vanished does not stop the note.
    EXPECT_EQ(repository().updateTagNote(*orphan->id(), u"Neu"_s, {}), SaveOutcome::Saved);
}

} // namespace

/*
 * Checks the model behind a card's tag section against a repository on a test store: which rows it
 * shows, what its actions write or refuse, and how its note form saves. The tests put definitions
 * and assignments into the store through the fixture, build a section from tags read at that
 * moment, act on it, and compare texts, messages and queued entries. A section shows the tags it
 * was handed, so a test that writes and wants to see the result calls setTags or builds another
 * section.
 */
#include "features/organisation/tags/CardTagsSectionModel.h"
#include "features/organisation/tags/TagNoteFormModel.h"

#include "repositories/QueryCounter.h"
#include "repositories/TagWritesFixture.h"

#include "domain/tags/StandardColor.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using SectionModelRow = CardTagsSectionModel::Row;

// Turns a section into lines that one comparison can check for content and order: own rows first,
// then inherited ones. An absent note reads "-", and the part "Ergänzung …" appears just where the
// row lets the note be edited, so a group row is one part shorter than a flag row.
QStringList sectionRowTexts(const CardTagsSectionModel &section)
{
    QStringList texts;
    for (const SectionModelRow &row : section.rows())
        texts.append(row.tag.definition.name + u" | "_s + row.kindLabel + u" | "_s
                     + row.tag.assignment.note.value_or(u"-"_s) + u" | "_s
                     + (row.editsNote ? u"Ergänzung … | "_s : QString()) + row.removeTitle
                     + u" ("_s + row.removeHelp + u')');
    // Inherited rows give name and origin alone, for example "Beißt | Hinweis vom Kunden".
    for (const CardTagsSectionModel::InheritedRow &row : section.inheritedRows())
        texts.append(row.tag.definition.name + u" | "_s + row.origin);
    return texts;
}

class CardTagsSectionModelTest : public TagWrites
{
protected:
    // Reads the card's tags at the time of the call, so store changes made before it show up and
    // later ones do not. The name is "Anna" for pets and visits too; in these tests it matters
    // just for the request that opens the quick sheet.
    std::unique_ptr<CardTagsSectionModel> section(const SectionOwner &owner)
    {
        return std::make_unique<CardTagsSectionModel>(repository(), owner,
                                                      repository().cardTags(owner), u"Anna"_s);
    }
    // Counts the pending mutations saved in the store; 0 proves that an action queued nothing for
    // sync.
    qint64 outbox() { return store.savedCount(PendingMutationMO::entityName); }
};

// Follows one set of tags down from client to pet to visit. Flags travel down with their origin;
// the group and the colour stay on the card that carries them.
TEST_F(CardTagsSectionModelTest, ShowsColourOwnTagsByRoleAndTheFlagsFromAbove)
{
    TagAssignmentMO *bites = assign(define(u"flag"_s, u"Beißt"_s), client);
    bites->setNote(u"linke Pfote"_s);
    context().save();
    assign(define(u"group"_s, u"Stammkunde"_s), client);
    // The scope of this red marker names pet and visit as well, so "keine" on the visit below
    // comes from colours not being inherited, not from a scope that shuts them out.
    assign(standardColor(TagColorValue::Red, u"client,pet,visit"_s, false), client);
    assign(define(u"flag"_s, u"Ohren"_s), pet);

    const auto anna = section(client);
    EXPECT_EQ(CardTagsSectionModel::header(), u"Gruppen, Flags & Farbe"_s);
    EXPECT_EQ(anna->colorText(), u"Rot"_s);
    EXPECT_FALSE(anna->showsNoTags());
    // The flag was assigned before the group, yet the group comes first: rows go by role, not by
    // the order of assignment.
    EXPECT_EQ(sectionRowTexts(*anna),
              (QStringList{u"Stammkunde | Gruppe | - | Entfernen (Zuordnung entfernen (die Karte "
                           u"bleibt unverändert))"_s,
                           u"Beißt | Flag | linke Pfote | Ergänzung … | Hinweis erledigt (Flag "
                           u"entfernen – bleibt als erledigt gespeichert)"_s}));

    EXPECT_EQ(sectionRowTexts(*section(pet)),
              (QStringList{u"Ohren | Flag | - | Ergänzung … | Hinweis erledigt (Flag entfernen – "
                           u"bleibt als erledigt gespeichert)"_s,
                           u"Beißt | Hinweis vom Kunden"_s}));
    const auto visitSection = section(visitCard);
    // The nearer card comes first: the pet's flag stands before the client's.
    EXPECT_EQ(sectionRowTexts(*visitSection),
              (QStringList{u"Ohren | Hinweis zum Tier"_s, u"Beißt | Hinweis vom Kunden"_s}));
    EXPECT_FALSE(visitSection->showsNoTags());
    EXPECT_EQ(visitSection->colorText(), u"keine"_s);

    // The menu switches the card's own tags; inherited flags are not among them.
    const TagMenuModel menu = section(pet)->menuModel();
    EXPECT_EQ(names(menu.flags), (QStringList{u"Beißt"_s, u"Ohren"_s}));
    // "Beißt" is on offer in the pet's menu but not active, because the client carries it. The
    // active set holds just the pet's own "Ohren".
    EXPECT_EQ(menu.active, QSet<QUuid>{section(pet)->rows().first().tag.definition.id});
}

// A marker is neither group nor flag, so the pet counts as having no tags although one is
// assigned. Without a colour key the marker reads "keine", just like a card with no marker.
TEST_F(CardTagsSectionModelTest, ACardWithoutTagsSaysSoAndAColourlessMarkerReadsKeine)
{
    TagDefinitionMO *colourless = define(u"marker"_s, u"Alt"_s);
    colourless->setColorKey(std::nullopt);
    context().save();
    assign(colourless, pet);

    const auto anna = section(client);
    EXPECT_TRUE(anna->showsNoTags());
    EXPECT_EQ(anna->colorText(), u"keine"_s);
    EXPECT_TRUE(section(pet)->showsNoTags());
    EXPECT_EQ(section(pet)->colorText(), u"keine"_s);

    // Only inherited flags: no "Keine Gruppen oder Flags."
    repository().setTag(*define(u"flag"_s, u"Beißt"_s)->id(), client, true);
    EXPECT_FALSE(section(visitCard)->showsNoTags());
    // Inherited flags suppress the "no tags" text even when the card has no row of its own.
    EXPECT_TRUE(section(visitCard)->rows().isEmpty());
}

// remove() writes and announces the change; the test then plays the card's part and hands freshly
// read tags to setTags.
TEST_F(CardTagsSectionModelTest, RemoveTakesATagOffAndTheNextTagsDropItsRow)
{
    const QUuid group = *assign(define(u"group"_s, u"Stammkunde"_s), client)->definitionID();
    TagAssignmentMO *flagRow = assign(define(u"flag"_s, u"Beißt"_s), client);
    flagRow->setNote(u"vorsichtig"_s);
    context().save();
    const QUuid flag = *flagRow->definitionID();

    const auto anna = section(client);
    QSignalSpy changed(anna.get(), &CardTagsSectionModel::tagsChanged);
    anna->remove(flag);
    anna->setTags(repository().cardTags(client));
    EXPECT_EQ(names(anna->tags().flags), QStringList{});
    anna->remove(group);
    anna->setTags(repository().cardTags(client));
    EXPECT_TRUE(anna->showsNoTags());
    // Two removals and two setTags calls give 2 signals, so setTags itself announces nothing. If
    // it did, a card that answers the signal with setTags would go round in circles.
    EXPECT_EQ(changed.count(), 2);
    // One entry per removal, in the order of the calls.
    EXPECT_EQ(queued(), (QList<TagWritesQueued>{switched(flag, client), switched(group, client)}));
    // Done, not removed: the note stays for the next time.
    EXPECT_EQ(assignment(flag, client)->note, u"vorsichtig"_s);
    EXPECT_FALSE(anna->message());
}

// Creating a tag needs input first, so run() answers with a request for the sheet, carrying kind,
// card and name, and leaves the store untouched.
TEST_F(CardTagsSectionModelTest, NewFlagOrGroupAsksForTheSheetAndWritesNothing)
{
    const auto anna = section(client);
    for (const TagKindValue kind : {TagKindValue::Flag, TagKindValue::Group}) {
        const auto request = anna->run({TagMenuAction::Create{kind}});
        EXPECT_EQ(request, (QuickTagRequest{kind, client, u"Anna"_s}));
    }
    EXPECT_EQ(outbox(), 0);
    EXPECT_EQ(repository().revision(), 0);
}

TEST_F(CardTagsSectionModelTest, RefusedActionsShowTheirReasonWriteNothingAndClearOnSuccess)
{
    // The fixture puts these definitions straight into the store, without a repository revision or
    // a queued mutation. The zero checks in the loop depend on that.
    standardColor(TagColorValue::Blue, QString(), true);
    const QUuid archived = *define(u"flag"_s, u"Früher"_s, u"client,pet,visit"_s, true)->id();
    const QUuid deleted = *define(u"group"_s, u"Weg"_s, QString(), true)->id();
    const QUuid clientsOnly = *define(u"flag"_s, u"Zahlt bar"_s, u"client"_s)->id();
    const QString nothingSaved = u" Es wurde nichts gespeichert."_s;
    struct Case
    {
        const char *label;
        SectionOwner owner;
        TagMenuAction action;
        QString text;
    };
    // Teal is a known colour that cards don't offer and pink is no known value, yet both get the
    // same text. The toggles ask to switch a tag on, as a menu would that was built before the
    // definition changed. The vanished definition has a text of its own, without the common
    // ending.
    const Case cases[] = {
        {"teal is no card colour", client, {TagMenuAction::SetColor{TagColorValue::Teal}},
         u"Diese Farbe gibt es nicht."_s + nothingSaved},
        {"unknown colour", client, {TagMenuAction::SetColor{TagColor::fromRawValue(u"pink"_s)}},
         u"Diese Farbe gibt es nicht."_s + nothingSaved},
        {"standard colour deleted on another device", client, {TagMenuAction::SetColor{TagColorValue::Blue}},
         u"Diese Farbe ist nicht verfügbar."_s + nothingSaved},
        {"stale menu: archived", client, {TagMenuAction::Toggle{archived, true}},
         u"„Früher“ ist archiviert und kann nicht neu zugeordnet werden."_s + nothingSaved},
        {"stale menu: deleted", client, {TagMenuAction::Toggle{deleted, true}},
         u"„Weg“ wurde gelöscht."_s + nothingSaved},
        {"stale menu: out of scope", pet, {TagMenuAction::Toggle{clientsOnly, true}},
         u"„Zahlt bar“ ist für Tier-Karten nicht vorgesehen."_s + nothingSaved},
        {"vanished definition", client, {TagMenuAction::Toggle{QUuid::createUuid(), true}},
         u"Gruppe/Markierung wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
         u"aktualisiert."_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.label);
        // A new section for each case, so a message left by the case before cannot satisfy the
        // check.
        const auto card = section(row.owner);
        // An empty result means that no sheet is to be opened; the refusal itself shows in
        // message().
        EXPECT_FALSE(card->run(row.action));
        EXPECT_EQ(card->message(), row.text);
        EXPECT_EQ(outbox(), 0);
        EXPECT_EQ(repository().revision(), 0);
        // A refused action must leave no unsaved edits in the context, or the next save would
        // write them along.
        EXPECT_FALSE(context().hasChanges());
    }

    const auto anna = section(client);
    anna->run({TagMenuAction::SetColor{TagColorValue::Teal}});
    // Created after the refusal, so the one signal counted is the message being cleared by the
    // successful change to green.
    QSignalSpy cleared(anna.get(), &CardTagsSectionModel::messageChanged);
    anna->run({TagMenuAction::SetColor{TagColorValue::Green}});
    EXPECT_FALSE(anna->message());
    EXPECT_EQ(cleared.count(), 1);

    // Red would be accepted on a live card; it is the trash entry that makes the repository
    // refuse.
    addTrashEntry(context(), TrashRootType::Client, client.id());
    context().save();
    anna->run({TagMenuAction::SetColor{TagColorValue::Red}});
    EXPECT_EQ(anna->message(), u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
}

TEST_F(CardTagsSectionModelTest, TheMenuReadsTheIndexOncePerRevisionAndShowsAFailedRead)
{
    define(u"group"_s, u"Stammkunde"_s);
    const auto anna = section(client);
    {
        // The card read the index of this revision already.
        QueryCounter reads(context(), "TagDefinition");
        EXPECT_EQ(names(anna->menuModel().groups), QStringList{u"Stammkunde"_s});
        EXPECT_EQ(names(anna->menuModel().groups), QStringList{u"Stammkunde"_s});
        EXPECT_EQ(reads.selects(), 0);
        repository().setCardColor(TagColorValue::Green, pet);
        // The write may read definitions too, so its selects are taken as the baseline. If the
        // count stood at 2 here, two menu builds must bring it to 3: one read for the new
        // revision, none for the second build. The write was on the pet, so the revision decides,
        // not the card shown.
        const qint64 writing = reads.selects();
        anna->menuModel();
        anna->menuModel();
        EXPECT_EQ(reads.selects(), writing + 1);
    }
    // With the store closed the menu cannot be read. It comes back without groups and the reason
    // lands in message(), so an empty menu is not mistaken for a card without definitions.
    store.persistence.close();
    EXPECT_TRUE(anna->menuModel().groups.isEmpty());
    ASSERT_TRUE(anna->message());
    EXPECT_FALSE(anna->message()->isEmpty());
}

TEST_F(CardTagsSectionModelTest, TheNoteFormStartsFromTheStoredNoteAndMergesAgainstIt)
{
    // A name of blanks makes the form's title fall back to "Ohne Namen".
    TagAssignmentMO *flagRow = assign(define(u"flag"_s, u"  "_s), client);
    const QUuid assignmentID = *flagRow->id();
    const auto anna = section(client);
    // Forms are looked up by assignment ID, not definition ID; an unknown one gives null rather
    // than an empty form.
    EXPECT_EQ(anna->noteForm(QUuid::createUuid()), nullptr);

    // A first note: absent is stored, the baseline is empty.
    std::unique_ptr<TagNoteFormModel> form = anna->noteForm(assignmentID);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), u"Ergänzung zu „Ohne Namen“"_s);
    EXPECT_EQ(form->baseline(), QString());
    EXPECT_FALSE(form->hasChanges());
    // Saving an unchanged form succeeds without writing, hence the empty outbox.
    EXPECT_TRUE(form->save());
    EXPECT_EQ(outbox(), 0);
    form->setNote(u"  linke Vorderpfote "_s);
    EXPECT_TRUE(form->hasChanges());
    EXPECT_TRUE(form->save());
    EXPECT_EQ(assignment(*flagRow->definitionID(), client)->note, u"linke Vorderpfote"_s);

    // Two forms opened on the same note: the second save would overwrite the first.
    anna->setTags(repository().cardTags(client));
    // Both forms take "linke Vorderpfote" as their baseline. After the first stores "rechte
    // Pfote", the second finds a stored note that differs from its baseline and reports a
    // conflict.
    std::unique_ptr<TagNoteFormModel> first = anna->noteForm(assignmentID);
    std::unique_ptr<TagNoteFormModel> second = anna->noteForm(assignmentID);
    EXPECT_EQ(second->note(), u"linke Vorderpfote"_s);
    first->setNote(u"rechte Pfote"_s);
    EXPECT_TRUE(first->save());
    second->setNote(u"beide Pfoten"_s);
    EXPECT_FALSE(second->save());
    EXPECT_TRUE(second->isShowingError());
    EXPECT_EQ(second->errorMessage(),
              UserFacingMessage::text(CRMError::editConflict(SyncEntityType::TagAssignment, {u"note"_s})));
    // The refused text stays in the form, so the user does not lose what was typed.
    EXPECT_EQ(second->note(), u"beide Pfoten"_s);

    // Blank removes the note.
    anna->setTags(repository().cardTags(client));
    // The section needed the new tags first: a form based on "linke Vorderpfote" would run into
    // the same conflict, as "rechte Pfote" is stored by now.
    std::unique_ptr<TagNoteFormModel> clear = anna->noteForm(assignmentID);
    clear->setNote(u"   "_s);
    EXPECT_TRUE(clear->save());
    EXPECT_EQ(assignment(*flagRow->definitionID(), client)->note, std::nullopt);
}

} // namespace

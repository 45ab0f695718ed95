/*
 * Tests the form model behind editing a tag definition, without any widgets. A form loads a record
 * from the repository into a baseline and a draft, setters change the draft, and save() either
 * writes the difference or keeps the input and reports an error. The tests follow that path
 * through plain edits, refused saves, records that cannot be loaded, and values the program does
 * not know. Results are read back from the store, together with the repository revision and the
 * count of queued entries, to show that a refusal writes nothing.
 */
#include "TagFormStore.h"

#include "features/organisation/tags/TagDefinitionFormModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Ends the refusals that the form words itself; the leading space separates it from the sentence
// before. Texts taken from UserFacingMessage are compared without it.
const QString nothingSaved = u" Es wurde nichts gespeichert."_s;

// With count 80 the string holds 160 code units, so a limit measured by QString::size() would
// wrongly refuse it.
QString formGraphemes(int count)
{
    // Letters with a combining accent: one character each, two code units.
    return u"e\u0301"_s.repeated(count);
}

class TagDefinitionFormModelTest : public testing::Test
{
protected:
    TagFormStore tags;
    // Has to stay below tags, because its initialiser already writes to that store.
    QUuid flag = tags.define({.kind = u"flag"_s, .name = u"Beißt"_s, .colorKey = u"orange"_s,
                              .iconName = u"scissors"_s, .importance = u"important"_s});
};

TEST_F(TagDefinitionFormModelTest, OpensWithoutChangesAndFollowsEdits)
{
    TagDefinitionFormModel form(tags.repository, flag);
    EXPECT_EQ(form.title(), u"Flag bearbeiten"_s);
    EXPECT_EQ(form.loadError(), std::nullopt);
    EXPECT_EQ(form.draft(), form.baseline());
    EXPECT_EQ(form.draft().name, u"Beißt"_s);
    EXPECT_FALSE(form.hasChanges());
    EXPECT_TRUE(form.canSave());
    // Two forms on the same record still have different ids, so an id stands for the open form and
    // not for the definition.
    EXPECT_NE(TagDefinitionFormModel(tags.repository, flag).id(), form.id());

    // The spy sees two signals: one for the new name and one for the way back. The three repeated
    // values after that must stay silent.
    QSignalSpy changes(&form, &EditFormModel::stateChanged);
    form.setName(u"Beißt manchmal"_s);
    EXPECT_TRUE(form.hasChanges());
    form.setName(u"Beißt"_s);
    // Changes are judged by comparing values, not by remembering that an edit took place, so
    // typing the old name again clears them.
    EXPECT_FALSE(form.hasChanges());
    // What is shown already is no edit: a symbol or importance chosen again changes nothing.
    form.setName(u"Beißt"_s);
    form.setIconName(u"scissors"_s);
    form.setImportance(TagImportanceValue::Important);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(TagDefinitionFormModelTest, SavesWhatChangedOnce)
{
    TagDefinitionFormModel form(tags.repository, flag);
    // Saving trims the ends and reduces inner runs of spaces to one, which gives the stored name
    // checked below.
    form.setName(u"  Beißt   manchmal "_s);
    form.setColor(TagColorValue::Red);
    form.setImportance(TagImportanceValue::Hint);
    form.setScope(TagScopeValue::Visit, false);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.errorMessage(), std::nullopt);

    const TagDefinitionRecord stored = *tags.stored(flag);
    EXPECT_EQ(stored.name, u"Beißt manchmal"_s);
    EXPECT_EQ(stored.color, TagColor(TagColorValue::Red));
    EXPECT_EQ(stored.importance, TagImportance(TagImportanceValue::Hint));
    EXPECT_EQ(stored.scopeRaw, (QStringList{u"client"_s, u"pet"_s}));
    // Four edited fields make one save: the revision rises by one and a single entry is queued.
    // Creating the record through define() added to neither count.
    EXPECT_EQ(tags.repository.revision(), 1);
    EXPECT_EQ(tags.queued(), 1);

    // The limit is inclusive: 80 characters pass here, and 81 are refused in the table further
    // down.
    TagDefinitionFormModel longest(tags.repository, flag);
    longest.setName(formGraphemes(80));
    EXPECT_TRUE(longest.canSave());
    EXPECT_TRUE(longest.save());
}

// One way a save can be refused. canSave is false where the form can see the problem in its own
// draft, and true where only save() finds it in the store.
struct FormRefusal
{
    const char *label;
    /** Edits the form and, for some rows, changes the store behind it. */
    std::function<void(TagDefinitionFormModel &, TagFormStore &, const QUuid &)> edit;
    QString text;
    bool canSave;
};

TEST(TagDefinitionFormRefusals, KeepTheInputAndWriteNothing)
{
    // Gives the form a change of its own, so that save() has something to write when it meets the
    // changed store.
    const auto rename = [](TagDefinitionFormModel &form) { form.setName(u"Knurrt"_s); };
    // The first three rows break a rule of the draft itself. The last three change the store after
    // the form was loaded, so the form still offers to save and the refusal comes from the
    // attempt.
    const FormRefusal rows[] = {
        {"blank name",
         [](TagDefinitionFormModel &form, TagFormStore &, const QUuid &) {
             form.setName(u"  \n "_s);
         },
         u"Bitte einen Namen eingeben."_s + nothingSaved, false},
        {"81 characters",
         [](TagDefinitionFormModel &form, TagFormStore &, const QUuid &) {
             form.setName(formGraphemes(81));
         },
         u"Der Name ist zu lang (höchstens 80 Zeichen)."_s + nothingSaved, false},
        {"no scope",
         [](TagDefinitionFormModel &form, TagFormStore &, const QUuid &) {
             for (const TagScope scope : TagScope::allCases())
                 form.setScope(scope, false);
         },
         u"Bitte mindestens einen Bereich wählen (Kunde, Tier oder Besuch)."_s + nothingSaved,
         false},
        {"name changed elsewhere since loading",
         [&](TagDefinitionFormModel &form, TagFormStore &tags, const QUuid &id) {
             // A second form saves the same field first. The form under test still has Beißt as
             // its baseline, so its own rename collides, and the conflict names that field.
             TagDefinitionFormModel other(tags.repository, id);
             other.setName(u"Schnappt"_s);
             // A failed assertion leaves only this lambda, not the test around it; it compiles
             // here because the lambda returns void.
             ASSERT_TRUE(other.save());
             rename(form);
         },
         UserFacingMessage::text(CRMError::editConflict(SyncEntityType::TagDefinition, {u"name"_s})),
         true},
        {"row vanished",
         [&](TagDefinitionFormModel &form, TagFormStore &tags, const QUuid &id) {
             // Removes the row directly in the store context instead of through the repository, so
             // nothing is left to find and the general not-found text appears.
             StoreContext &context = tags.store.context();
             context.deleteObject(context.fetchObject(TagDefinitionMO::entityName, id));
             context.save();
             rename(form);
         },
         UserFacingMessage::text(CRMError::notFound(SyncEntityType::TagDefinition)), true},
        {"deleted meanwhile",
         [&](TagDefinitionFormModel &form, TagFormStore &tags, const QUuid &id) {
             // Deleting through the repository gives a message of its own. It quotes Beißt, the
             // name before the edit, not the typed Knurrt.
             tags.repository.deleteTagDefinition(id, {});
             rename(form);
         },
         u"„Beißt“ wurde gelöscht."_s + nothingSaved, true},
    };
    for (const FormRefusal &row : rows) {
        SCOPED_TRACE(row.label);
        TagFormStore tags;
        const QUuid id = tags.define({.kind = u"flag"_s, .name = u"Beißt"_s});
        TagDefinitionFormModel form(tags.repository, id);
        row.edit(form, tags, id);
        // The snapshots must come after row.edit, since some rows write to the store themselves;
        // in the conflict row the other form has already saved. Taken earlier, they would blame
        // this form for those writes.
        const TagDefinitionDraft edited = form.draft();
        const std::optional<TagDefinitionRecord> before = tags.stored(id);
        const qint64 revision = tags.repository.revision();
        const qint64 queued = tags.queued();

        EXPECT_EQ(form.canSave(), row.canSave);
        EXPECT_FALSE(form.save());
        EXPECT_EQ(form.errorMessage(), row.text);
        EXPECT_TRUE(form.isShowingError());
        EXPECT_EQ(form.draft(), edited);
        EXPECT_TRUE(form.hasChanges());
        EXPECT_EQ(tags.stored(id), before);
        EXPECT_EQ(tags.repository.revision(), revision);
        EXPECT_EQ(tags.queued(), queued);
    }
}

TEST(TagDefinitionFormLoad, AnUnreadableDefinitionShowsWhyAndCannotBeSaved)
{
    const QString notFound = UserFacingMessage::text(CRMError::notFound(SyncEntityType::TagDefinition));
    // Each row creates its case in a fresh store and returns the id to open.
    const std::tuple<const char *, std::function<QUuid(TagFormStore &)>, QString> rows[] = {
        {"no such row", [](TagFormStore &) { return QUuid::createUuid(); }, notFound},
        {"deleted",
         [](TagFormStore &tags) {
             // An archived definition with no scopes counts as deleted and is reported just like
             // an id that never existed.
             return tags.define({.name = u"Alt"_s, .scopes = QString(), .archived = true});
         },
         notFound},
        {"row without kind",
         [](TagFormStore &tags) { return tags.define({.kind = QString(), .name = u"Kaputt"_s}); },
         UserFacingMessage::text(CRMError::corruptRecord(SyncEntityType::TagDefinition))},
    };
    for (const auto &[label, make, text] : rows) {
        SCOPED_TRACE(label);
        TagFormStore tags;
        TagDefinitionFormModel form(tags.repository, make(tags));
        EXPECT_EQ(form.loadError(), text);
        // The kind could not be loaded, so the title falls back to the wording for a group.
        EXPECT_EQ(form.title(), u"Gruppe bearbeiten"_s);
        EXPECT_FALSE(form.hasChanges());
        EXPECT_FALSE(form.canSave());
        EXPECT_FALSE(form.save());
        // Trying to save repeats the load error instead of complaining about the empty draft.
        EXPECT_EQ(form.errorMessage(), text);
        EXPECT_EQ(tags.repository.revision(), 0);
        EXPECT_EQ(tags.queued(), 0);
    }
}

TEST_F(TagDefinitionFormModelTest, ValuesOfANewerVersionAreShownAndKeptOnSave)
{
    const QUuid newer = tags.define({.kind = u"flag"_s, .name = u"Blitz"_s,
                                     .scopes = u"pet,boat,plane"_s, .colorKey = u"magenta"_s,
                                     .iconName = u"bolt.fill"_s, .importance = u"urgent"_s});
    TagDefinitionFormModel form(tags.repository, newer);
    // The unknown symbol is added as the last choice after the 14 offered ones, so the selection
    // can show it without replacing it. Importance works the same way, with two known choices and
    // urgent behind them.
    EXPECT_EQ(form.iconChoices().size(), 15);
    EXPECT_EQ(form.iconChoices().last(), u"bolt.fill"_s);
    EXPECT_EQ(form.shownIconName(), u"bolt.fill"_s);
    QStringList importances;
    for (const TagImportance &importance : form.importanceChoices())
        importances.append(TagDefinitionFormModel::importanceLabel(importance));
    EXPECT_EQ(importances, (QStringList{u"Hinweis"_s, u"Wichtig"_s, u"Unbekannt (urgent)"_s}));
    EXPECT_EQ(form.shownImportance().rawValue(), u"urgent"_s);
    EXPECT_EQ(form.unknownScopesText(),
              u"Weitere Bereiche einer neueren Version bleiben erhalten: boat, plane"_s);

    // Unknown scopes do not count as a chosen one.
    form.setScope(TagScopeValue::Pet, false);
    EXPECT_FALSE(form.canSave());
    form.setScope(TagScopeValue::Pet, true);
    form.setName(u"Blitzschnell"_s);
    ASSERT_TRUE(form.save());
    const TagDefinitionRecord stored = *tags.stored(newer);
    EXPECT_EQ(stored.name, u"Blitzschnell"_s);
    EXPECT_EQ(stored.color->rawValue(), u"magenta"_s);
    EXPECT_EQ(stored.iconName, u"bolt.fill"_s);
    EXPECT_EQ(stored.importance->rawValue(), u"urgent"_s);
    // Switching pet off and on again puts it back in front, and the two unknown scopes follow in
    // their old order.
    EXPECT_EQ(stored.scopeRaw, (QStringList{u"pet"_s, u"boat"_s, u"plane"_s}));

    // An unknown kind can still be renamed and keeps its raw value. It has no footer or prompt,
    // because no wording exists for it.
    const QUuid sticker = tags.define({.kind = u"sticker"_s, .name = u"Glitzer"_s});
    TagDefinitionFormModel unknownKind(tags.repository, sticker);
    EXPECT_EQ(unknownKind.title(), u"Unbekannte Art (sticker) bearbeiten"_s);
    EXPECT_EQ(unknownKind.kindFooter(), QString());
    EXPECT_EQ(unknownKind.namePrompt(), QString());
    unknownKind.setName(u"Glanz"_s);
    ASSERT_TRUE(unknownKind.save());
    EXPECT_EQ(tags.stored(sticker)->kind.rawValue(), u"sticker"_s);
    EXPECT_EQ(tags.stored(sticker)->name, u"Glanz"_s);
}

TEST_F(TagDefinitionFormModelTest, TextsFollowTheKind)
{
    const std::tuple<QString, QString, QString, QString> rows[] = {
        {u"group"_s, u"Gruppe bearbeiten"_s, u"z. B. Stammkunden"_s,
         u"Gruppen fassen Karten nach eigenen Kategorien zusammen; eine Karte kann in mehreren "
         u"Gruppen sein."_s},
        {u"flag"_s, u"Flag bearbeiten"_s, u"z. B. Telefonnummer prüfen"_s,
         u"Ein wichtiger Hinweis erscheint direkt unter dem Kartentitel. Er ändert nichts "
         u"automatisch (Status, Zahlung, Termine)."_s},
        {u"marker"_s, u"Farbmarkierung bearbeiten"_s, u"z. B. Rückruf"_s,
         u"Farbmarkierungen dienen der eigenen Sortierung; die Bedeutung legen Sie selbst fest. "
         u"Die Farbe kann später ohne Neuzuordnung geändert werden."_s},
    };
    for (const auto &[kind, title, prompt, footer] : rows) {
        // The same name is used for each kind, so the differing texts can come only from the
        // stored kind.
        const TagDefinitionFormModel form(tags.repository, tags.define({.kind = kind, .name = u"X"_s}));
        EXPECT_EQ(form.title(), title);
        EXPECT_EQ(form.namePrompt(), prompt);
        EXPECT_EQ(form.kindFooter(), footer);
    }
    EXPECT_EQ(TagDefinitionFormModel::scopeLabel(TagScopeValue::Visit), u"Besuch-Karten"_s);
}

} // namespace

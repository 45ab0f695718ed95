/*
 * Opens CustomSectionFormModel on a real test store, types into it, saves, and compares the form
 * with what the repository then holds. The form keeps the values it loaded beside the edited
 * draft; the difference decides what counts as a change, what is written and when an edit made
 * elsewhere is a conflict. Two tables cover the failures: saves that must be refused without
 * losing the input, and sections that cannot be loaded at all. Revision and queue counts show
 * whether anything was written.
 */
#include "SectionStore.h"

#include "features/sections/CustomSectionFormModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/store/StoreError.h"

#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Mode = CustomSectionFormModel::Mode;

// Expected both when a section vanishes while its form is open and when it is already missing as
// the form loads.
const QString sectionNotFound =
    u"Abschnitt wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s;

class CustomSectionFormModelTest : public testing::Test
{
protected:
    SectionStore sections;
};

TEST_F(CustomSectionFormModelTest, ANewSectionStartsEmptyAndIsAppendedTrimmed)
{
    CustomSectionFormModel form(sections.repository, Mode::create(sections.pet));
    EXPECT_EQ(form.title(), u"Neuer Abschnitt"_s);
    EXPECT_EQ(form.draft(), CustomSectionDraft());
    EXPECT_EQ(form.original(), CustomSectionDraft());
    EXPECT_FALSE(form.hasChanges());
    // The title is still empty here: a blank one is refused by save with a message, not by
    // disabling it beforehand.
    EXPECT_TRUE(form.canSave());
    EXPECT_EQ(form.loadErrorMessage(), std::nullopt);
    // A new section has its id before it is saved, and two forms must not share one.
    EXPECT_NE(CustomSectionFormModel(sections.repository, Mode::create(sections.pet)).id(), form.id());

    // Saving trims the white space around title and text but keeps the line break between the two
    // lines of text.
    form.setTitle(u"  Bemerkungen \n"_s);
    form.setText(u"\n Zeile 1\nZeile 2  "_s);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.errorMessage(), std::nullopt);
    EXPECT_EQ(sections.repository.revision(), 1);

    CustomSectionFormModel second(sections.repository, Mode::create(sections.pet));
    second.setTitle(u"Beim nächsten Besuch"_s);
    ASSERT_TRUE(second.save());

    const QList<CustomSectionRecord> stored = sections.repository.customSections(sections.pet);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].title, u"Bemerkungen"_s);
    EXPECT_EQ(stored[0].text, u"Zeile 1\nZeile 2"_s);
    EXPECT_EQ(stored[0].sortIndex, 1);
    EXPECT_EQ(stored[1].title, u"Beim nächsten Besuch"_s);
    EXPECT_EQ(stored[1].sortIndex, 2);
    // The sections were created for the pet, so the client's own list must stay empty.
    EXPECT_EQ(sections.titles(sections.client), QStringList());
}

TEST_F(CustomSectionFormModelTest, EditingLoadsTheStoredValuesAndCountsEveryCharacter)
{
    const QUuid id = sections.add(u"Bemerkungen"_s);
    CustomSectionFormModel form(sections.repository, Mode::edit(id));
    EXPECT_EQ(form.title(), u"Abschnitt bearbeiten"_s);
    EXPECT_EQ(form.draft(), (CustomSectionDraft{u"Bemerkungen"_s, QString()}));
    EXPECT_EQ(form.original(), form.draft());
    EXPECT_EQ(form.loadErrorMessage(), std::nullopt);

    QSignalSpy changes(&form, &EditFormModel::stateChanged);
    // The draft is compared untrimmed, so one trailing space already counts as a change although
    // saving would remove it.
    form.setTitle(u"Bemerkungen "_s);
    EXPECT_TRUE(form.hasChanges());
    form.setTitle(u"Bemerkungen"_s);
    EXPECT_FALSE(form.hasChanges());
    // The text is already empty, so setting it again sends no signal; the two come from the title
    // alone.
    form.setText(QString());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(CustomSectionFormModelTest, AnUnchangedEditSavesWithoutWriting)
{
    const QUuid id = sections.add(u"Bemerkungen"_s, u"Ruhig"_s);
    // Taken before the form opens. An unchanged save must succeed without a new revision and
    // without queueing anything.
    const qint64 revision = sections.repository.revision();
    const qint64 queued = sections.queued();
    CustomSectionFormModel form(sections.repository, Mode::edit(id));
    EXPECT_TRUE(form.save());
    EXPECT_EQ(sections.repository.revision(), revision);
    EXPECT_EQ(sections.queued(), queued);
}

TEST_F(CustomSectionFormModelTest, ATitleChangedElsewhereDoesNotStopATextEdit)
{
    const QUuid id = sections.add(u"Bemerkungen"_s, u"Ruhig"_s);
    CustomSectionFormModel form(sections.repository, Mode::edit(id));
    // Both forms load the same stored values before either one saves.
    CustomSectionFormModel other(sections.repository, Mode::edit(id));
    other.setTitle(u"Hinweise"_s);
    ASSERT_TRUE(other.save());

    // This form still holds the old title but has changed only the text. Only the changed field
    // may be written, or the title saved by the other form would be reverted.
    form.setText(u"Ruhig, mag Leckerli "_s);
    ASSERT_TRUE(form.save());
    const CustomSectionRecord stored = *sections.repository.customSection(id);
    EXPECT_EQ(stored.title, u"Hinweise"_s);
    EXPECT_EQ(stored.text, u"Ruhig, mag Leckerli"_s);
}

// One refused save. The first function runs before the form exists and the second after it has
// loaded, so a row can change the store between opening and saving.
struct SectionRefusal
{
    const char *label;
    /** Builds the form and changes the store behind it. */
    std::function<Mode(SectionStore &)> prepare;
    std::function<void(CustomSectionFormModel &, SectionStore &)> edit;
    QString text;
};

TEST(CustomSectionFormRefusals, KeepTheInputAndSaveNothing)
{
    // Adds a filled section and opens it for editing.
    const auto existing = [](SectionStore &sections) {
        return Mode::edit(sections.add(u"Bemerkungen"_s, u"Ruhig"_s));
    };
    // The title is captured by value because the returned function is called long after this one
    // has ended.
    const auto typeTitle = [](const QString &title) {
        return [title](CustomSectionFormModel &form, SectionStore &) { form.setTitle(title); };
    };
    const SectionRefusal rows[] = {
        {"blank title of a new section",
         [](SectionStore &sections) { return Mode::create(sections.client); },
         typeTitle(u" \n\t "_s), u"Bitte einen Titel für den Abschnitt eingeben."_s},
        {"title emptied while editing", existing, typeTitle(QString()),
         u"Bitte einen Titel für den Abschnitt eingeben."_s},
        {"title changed elsewhere and here",
         existing,
         [](CustomSectionFormModel &form, SectionStore &sections) {
             // The second form saves a new title first, so both sides have changed the same field.
             // The message names only the title, since the text was changed in this form alone.
             CustomSectionFormModel other(sections.repository, form.mode());
             other.setTitle(u"Hinweise"_s);
             ASSERT_TRUE(other.save());
             form.setTitle(u"Pflege"_s);
             form.setText(u"Ruhig, mag Leckerli"_s);
         },
         u"Nicht gespeichert: Abschnitt wurde inzwischen an anderer Stelle geändert (Titel). "
         u"Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. "
         u"Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und "
         u"die Änderung erneut eintragen."_s},
        {"section deleted meanwhile",
         existing,
         [](CustomSectionFormModel &form, SectionStore &sections) {
             // Deletes the section directly in the store, behind the back of the open form.
             StoreContext &context = sections.store.context();
             context.deleteObject(
                 context.fetchObject(CustomSectionMO::entityName, form.mode().sectionID()));
             context.save();
             form.setTitle(u"Pflege"_s);
         },
         sectionNotFound},
        {"client in the trash",
         [](SectionStore &sections) {
             // The client is put in the trash before the form opens; the refusal comes only when
             // saving.
             addTrashEntry(sections.store.context(), TrashRootType::Client, sections.client.id());
             sections.store.context().save();
             return Mode::create(sections.client);
         },
         typeTitle(u"Bemerkungen"_s),
         u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        {"pet that no longer exists",
         [](SectionStore &) { return Mode::create(SectionOwner::pet(QUuid::createUuid())); },
         typeTitle(u"Bemerkungen"_s),
         u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s},
        {"store closed",
         [](SectionStore &sections) { return Mode::create(sections.visit); },
         [](CustomSectionFormModel &form, SectionStore &sections) {
             // The form is opened and filled while the store is still open, so the failure appears
             // in save and not in loading.
             form.setTitle(u"Bemerkungen"_s);
             sections.store.persistence.close();
         },
         u"Die lokale Datenbank ist geschlossen."_s},
    };
    for (const SectionRefusal &row : rows) {
        SCOPED_TRACE(row.label);
        // Rows close or alter their store, so each one gets its own.
        SectionStore sections;
        CustomSectionFormModel form(sections.repository, row.prepare(sections));
        row.edit(form, sections);
        // The values to compare with are taken after the row's edit, because that edit may itself
        // save through another form.
        const CustomSectionDraft edited = form.draft();
        const qint64 revision = sections.repository.revision();
        const qint64 saved = sections.savedSections();
        const qint64 queued = sections.queued();

        EXPECT_TRUE(form.canSave());
        EXPECT_FALSE(form.save());
        EXPECT_EQ(form.errorMessage(), row.text);
        EXPECT_TRUE(form.isShowingError());
        // A refused save must leave the typed values as they are, untrimmed, so that the user can
        // correct them.
        EXPECT_EQ(form.draft(), edited);
        EXPECT_EQ(sections.repository.revision(), revision);
        EXPECT_EQ(sections.savedSections(), saved);
        EXPECT_EQ(sections.queued(), queued);
    }
}

TEST_F(CustomSectionFormModelTest, ASecondSaveStartsWithoutTheLastError)
{
    CustomSectionFormModel form(sections.repository, Mode::create(sections.client));
    // The title is still empty, so this save fails and leaves an error for the next one to clear.
    ASSERT_FALSE(form.save());
    ASSERT_TRUE(form.isShowingError());

    form.setTitle(u"Bemerkungen"_s);
    QSignalSpy errors(&form, &EditFormModel::errorChanged);
    ASSERT_TRUE(form.save());
    // The one signal is the old error being cleared; a successful save adds no other.
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(form.errorMessage(), std::nullopt);
    EXPECT_FALSE(form.isShowingError());
}

TEST(CustomSectionFormLoad, ASectionThatCannotBeReadShowsWhyAndCannotBeSaved)
{
    // The function runs before the form is built, so the section is already missing or the store
    // already closed when the form loads.
    const std::tuple<const char *, std::function<QUuid(SectionStore &)>, QString> rows[] = {
        {"no such section", [](SectionStore &) { return QUuid::createUuid(); }, sectionNotFound},
        {"store closed",
         [](SectionStore &sections) {
             const QUuid id = sections.add(u"Bemerkungen"_s);
             sections.store.persistence.close();
             return id;
         },
         UserFacingMessage::text(StoreError(StoreError::Kind::Closed, QString()))},
    };
    for (const auto &[label, make, text] : rows) {
        SCOPED_TRACE(label);
        SectionStore sections;
        CustomSectionFormModel form(sections.repository, Mode::edit(make(sections)));
        EXPECT_EQ(form.loadErrorMessage(), text);
        EXPECT_EQ(form.draft(), CustomSectionDraft());
        EXPECT_EQ(form.original(), CustomSectionDraft());
        EXPECT_FALSE(form.hasChanges());
        // The draft is as empty as in a new form, but here saving is barred, because the form
        // never got the stored values it would have to compare with.
        EXPECT_FALSE(form.canSave());
    }
}

} // namespace

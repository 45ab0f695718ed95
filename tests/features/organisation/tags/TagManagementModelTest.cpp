/*
 * Checks the page model that lists tag groups and flags and carries out pinning, moving, archiving
 * and deleting. The fixture tests write definitions into the store context, act through page() and
 * compare the rows as plain strings, so order, marks and wording are checked together. Refused
 * actions must leave a message, and the tests read the repository revision and the pins to see
 * that nothing else changed. The last test works without the fixture: it builds a store, a sync
 * fake and a model for each combination of environment, session and server features.
 */
#include "features/organisation/tags/TagManagementModel.h"

#include "features/organisation/OrganisationPageFixture.h"

#include "features/lists/ListStateStore.h"

#include "domain/tags/StandardColor.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ManagementModelRow = TagManagementModel::Row;

// Joins a row's name, symbol and detail and appends the set marks in a fixed order, so one
// comparison covers everything: an icon-only flag at the end of its list becomes "Schere
// [scissors] Für: Tier · 0 Karten nur Symbol last".
QStringList managementRowTexts(const QList<ManagementModelRow> &rows)
{
    QStringList texts;
    for (const ManagementModelRow &row : rows) {
        QString text = row.definition.displayName() + u" ["_s + row.symbolName + u"] "_s + row.detail;
        if (row.definition.isIconOnly())
            text += u" nur Symbol"_s;
        if (row.definition.isArchived)
            text += u" archiviert"_s;
        if (row.isImportant)
            text += u" Wichtig"_s;
        if (row.isFirst)
            text += u" first"_s;
        if (row.isLast)
            text += u" last"_s;
        texts.append(text);
    }
    return texts;
}

QStringList managementNames(const QList<ManagementModelRow> &rows)
{
    QStringList names;
    for (const ManagementModelRow &row : rows)
        names.append(row.definition.displayName());
    return names;
}

class TagManagementModelTest : public OrganisationPageFixture
{
protected:
    // The sort index is set after define() has run, so it needs a save of its own. The definition
    // applies to all three scopes, which keeps the scope text out of tests that are about order.
    TagDefinitionMO *defineAt(const QString &kind, const QString &name, qint64 sortIndex,
                              bool archived = false)
    {
        TagDefinitionMO *definition = define(kind, name, u"client,pet,visit"_s, archived);
        definition->setSortIndex(sortIndex);
        context().save();
        return definition;
    }
    QList<ManagementModelRow> groups() { return page().rows(TagKindValue::Group); }
};

TEST_F(TagManagementModelTest, ListsGroupsAndFlagsWithTheirCardsAndMarksButNoColours)
{
    seedOrganisation();

    // The seeded archived group is hidden here, so "Ohne Namen" counts as last. A definition
    // without scopes shows a dash instead of a list.
    EXPECT_EQ(managementRowTexts(groups()),
              (QStringList{u"Stammkunde [folder.fill] Für: Kunde, Besuch · 1 Karte first"_s,
                           u"Ohne Namen [folder.fill] Für: — · 0 Karten last"_s}));
    EXPECT_EQ(managementRowTexts(page().rows(TagKindValue::Flag)),
              (QStringList{u"Beißt [exclamationmark.triangle] Für: Kunde, Tier, Besuch · 2 Karten Wichtig first"_s,
                           u"Schere [scissors] Für: Tier · 0 Karten nur Symbol last"_s}));
    // A definition of a kind that is neither group nor flag turns up in neither list but in
    // unknownKinds(). The assertion has to stop the test on an empty list because first() must not
    // be called on one.
    ASSERT_EQ(page().unknownKinds().size(), 1);
    EXPECT_EQ(page().unknownKinds().first().kind.germanLabel(), u"Unbekannte Art (sticker)"_s);

    page().setShowsArchived(true);
    // With archived rows shown, the archived group takes over the last mark. Its name holds markup
    // characters and must come through unchanged.
    EXPECT_EQ(managementRowTexts(groups()).last(), u"<i>Früher</i> & mehr [folder.fill] Für: Kunde · 0 Karten archiviert last"_s);
    EXPECT_FALSE(page().message());

    const std::tuple<TagKindValue, QString, QString, QString> sections[] = {
        {TagKindValue::Group, u"Gruppen"_s, u"folder"_s,
         u"Noch keine Gruppen – neu anlegen mit Rechtsklick → Gruppe › Neue Gruppe …"_s},
        {TagKindValue::Flag, u"Flags"_s, u"flag"_s,
         u"Noch keine Flags – neu anlegen mit Rechtsklick → Flags › Neues Flag …"_s},
    };
    for (const auto &[kind, title, symbol, empty] : sections) {
        EXPECT_EQ(TagManagementModel::sectionTitle(kind), title);
        EXPECT_EQ(TagManagementModel::sectionSymbol(kind), symbol);
        EXPECT_EQ(TagManagementModel::emptyText(kind), empty);
    }
}

TEST_F(TagManagementModelTest, PinsMovesArchivesAndReloadsOncePerRevision)
{
    // The order by sort index is A, B, C, with B archived and so hidden until
    // setShowsArchived(true).
    const QUuid a = *defineAt(u"group"_s, u"A"_s, 1)->id();
    defineAt(u"group"_s, u"B"_s, 2, true);
    const QUuid c = *defineAt(u"group"_s, u"C"_s, 3)->id();

    EXPECT_TRUE(page().offersPins());
    page().togglePin(c);
    EXPECT_TRUE(page().isPinned(c));
    EXPECT_EQ(pins.pinnedGroups(), QList<QUuid>{c});

    // With archived rows hidden a move passes over them.
    page().move(c, TagMoveDirection::Up);
    EXPECT_EQ(managementNames(groups()), (QStringList{u"C"_s, u"A"_s}));
    page().setShowsArchived(true);
    // C has jumped over the hidden B as well as A: from A, B, C to C, B, A, not to A, C, B, which
    // would have looked like no move at all on the page.
    EXPECT_EQ(managementNames(groups()), (QStringList{u"C"_s, u"B"_s, u"A"_s}));
    page().move(c, TagMoveDirection::Down);
    // Now that B is visible, the same kind of move is a single step: C changes places with B and
    // stays ahead of A.
    EXPECT_EQ(managementNames(groups()), (QStringList{u"B"_s, u"C"_s, u"A"_s}));

    page().setArchived(a, true);
    page().setShowsArchived(false);
    EXPECT_EQ(managementNames(groups()), QStringList{u"C"_s});
    // A and B are both archived, so the one row left is first and last at once.
    EXPECT_TRUE(groups().first().isFirst && groups().first().isLast);
    page().setArchived(a, false);
    EXPECT_EQ(managementNames(groups()), (QStringList{u"C"_s, u"A"_s}));

    // Hidden, the page lets revisions pass and catches up once shown.
    page().setActive(false);
    // Three writes that end with A archived. The list must still show A while the page is
    // inactive, and drop it as soon as setActive(true) is called.
    repository().setTagDefinitionArchived(a, true);
    repository().setTagDefinitionArchived(a, false);
    repository().setTagDefinitionArchived(a, true);
    EXPECT_EQ(managementNames(groups()), (QStringList{u"C"_s, u"A"_s}));
    page().setActive(true);
    EXPECT_EQ(managementNames(groups()), QStringList{u"C"_s});
    EXPECT_FALSE(page().message());
}

TEST_F(TagManagementModelTest, FailedWritesAndReadsShowTheirReason)
{
    const QUuid a = *defineAt(u"group"_s, u"A"_s, 1)->id();
    // Archived and without scopes: the model treats such a definition as deleted, so reactivating
    // it is refused with its name in the message, unlike an unknown id, which gives the not-found
    // text.
    const QUuid gone = *define(u"flag"_s, u"Weg"_s, QString(), true)->id();
    page().togglePin(a);
    const QString nothingSaved = u" Es wurde nichts gespeichert."_s;
    const QString notFound = u"Gruppe/Markierung wurde nicht gefunden. Möglicherweise wurde die "
                             u"Ansicht nicht aktualisiert."_s;
    // Each entry holds a trace label, the action and the exact message. The actions run on the
    // same page one after another, so each message has to replace the one before it.
    const std::tuple<const char *, std::function<void()>, QString> rows[] = {
        {"vanished row: move", [&] { page().move(QUuid::createUuid(), TagMoveDirection::Up); }, notFound},
        {"vanished row: archive", [&] { page().setArchived(QUuid::createUuid(), true); }, notFound},
        {"vanished row: delete", [&] { page().deleteDefinition(QUuid::createUuid()); }, notFound},
        {"deleted elsewhere: archive", [&] { page().setArchived(gone, false); },
         u"„Weg“ wurde gelöscht."_s + nothingSaved},
        {"built-in colour", [&] { page().deleteDefinition(StandardColor::definitionID(TagColorValue::Red)); },
         u"Die eingebauten Farben können nicht gelöscht werden."_s + nothingSaved},
    };
    for (const auto &[label, run, text] : rows) {
        SCOPED_TRACE(label);
        run();
        EXPECT_EQ(page().message(), text);
        // The setup wrote through the context and the pin store, neither of which counts as a
        // repository revision. Zero therefore means that no refused action has written through the
        // repository.
        EXPECT_EQ(repository().revision(), 0);
    }
    EXPECT_EQ(pins.pinnedGroups(), QList<QUuid>{a});
    EXPECT_FALSE(page().notice());

    // A read that fails keeps the list and says why.
    page().setArchived(a, true);
    // An action that succeeds clears the message left by the last refused one.
    EXPECT_FALSE(page().message());
    // Closing the store makes the next read fail. The message text is not fixed here, just that
    // there is one, and the definition loaded earlier must still be listed.
    store.persistence.close();
    page().reload();
    ASSERT_TRUE(page().message());
    EXPECT_FALSE(page().message()->isEmpty());
    EXPECT_EQ(page().definitions().size(), 1);
}

TEST_F(TagManagementModelTest, DeletionAsksByCountsAndUnpinsTheGroup)
{
    TagDefinitionMO *pinned = defineAt(u"group"_s, u"Stammkunde"_s, 1);
    TagDefinitionMO *other = defineAt(u"group"_s, u"Neu"_s, 2);
    // One assignment to the client and one to the pet make the count of 2 in the question below.
    assign(pinned, client);
    assign(pinned, pet);
    page().togglePin(*pinned->id());
    page().togglePin(*other->id());

    EXPECT_EQ(page().deletionTitle(*pinned->id()),
              u"Diese Gruppe ist noch 2 Einträgen zugewiesen. Gruppe und alle Zuweisungen wirklich löschen?"_s);
    // An unknown id gives an empty title rather than a question about nothing.
    EXPECT_EQ(page().deletionTitle(QUuid::createUuid()), QString());
    EXPECT_EQ(TagManagementModel::deletionMessage(),
              u"Das Löschen kann nicht rückgängig gemacht werden und gilt nach dem Abgleich auf allen Geräten."_s);
    TagDefinitionRecord flag;
    flag.kind = TagKindValue::Flag;
    // A name of blanks counts as no name and is shown as "Ohne Namen".
    flag.name = u" "_s;
    // The kind keeps its default, which the expected questions show to be a group.
    TagDefinitionRecord group;
    group.name = u"Stammkunde"_s;
    // Covers the wording by count: 0 and -1 both give the short question with the name, 1 is
    // written out as "einem Eintrag", and larger counts appear as digits. The article follows the
    // kind, "Diese Gruppe" or "Dieses Flag".
    const std::tuple<TagDefinitionRecord, int, QString> questions[] = {
        {group, 0, u"Gruppe „Stammkunde“ löschen?"_s},
        {flag, -1, u"Flag „Ohne Namen“ löschen?"_s},
        {group, 1, u"Diese Gruppe ist noch einem Eintrag zugewiesen. Gruppe und alle Zuweisungen wirklich löschen?"_s},
        {flag, 1, u"Dieses Flag ist noch einem Eintrag zugewiesen. Flag und alle Zuweisungen wirklich löschen?"_s},
        {flag, 3, u"Dieses Flag ist noch 3 Einträgen zugewiesen. Flag und alle Zuweisungen wirklich löschen?"_s},
    };
    for (const auto &[definition, count, question] : questions)
        EXPECT_EQ(TagManagementModel::deletionQuestion(definition, count), question);

    page().deleteDefinition(*pinned->id());
    // Only the deleted group loses its pin; the other pinned group stays.
    EXPECT_EQ(pins.pinnedGroups(), QList<QUuid>{*other->id()});
    EXPECT_EQ(page().notice(), u"„Stammkunde“ gelöscht."_s);
    EXPECT_EQ(managementNames(groups()), QStringList{u"Neu"_s});
    EXPECT_TRUE(repository().cardTags(client).groups.isEmpty());
}

TEST(TagManagementGate, DeleteButtonsAndTheirRefusalsFollowStoreAndSession)
{
    const QString afterSync = u"Löschen ist nach dem ersten Abgleich dieser Sitzung möglich – bitte "
                              u"zuerst „Jetzt synchronisieren“."_s;
    const QString serverUpdate = u"Der Server kann Gruppen und Flags noch nicht löschen (Server-Update "
                                 u"1.7.2 fehlt). Archivieren geht weiterhin."_s;
    const QString allowed = u"Mit allen Zuweisungen löschen"_s;
    struct Case
    {
        StoreEnvironment environment;
        std::optional<QSet<QString>> features;
        bool session;
        bool enabled;
        QString toolTip;
    };
    const QSet<QString> deletes{u"tags"_s, u"tagDeletion"_s};
    const QSet<QString> older{u"tags"_s};
    // Development and ImportReview allow deleting whatever the session and features are. In the
    // Production and SyncTest rows a session is needed first, and then the tagDeletion feature;
    // the missing session is the reason reported first.
    const Case cases[] = {
        {StoreEnvironment::Development, std::nullopt, false, true, allowed},
        {StoreEnvironment::ImportReview, older, true, true, allowed},
        {StoreEnvironment::Production, std::nullopt, false, false, afterSync},
        // Features from before this engine's session do not count.
        {StoreEnvironment::Production, deletes, false, false, afterSync},
        {StoreEnvironment::SyncTest, older, true, false, serverUpdate},
        {StoreEnvironment::SyncTest, deletes, true, true, allowed},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(enumRawValue(row.environment).toStdString() + " session " + std::to_string(row.session));
        RepositoryStore store(row.environment);
        TagDefinitionMO *group = addTagDefinition(store.context(), u"group"_s);
        store.context().save();
        OrganisationSyncFake sync;
        sync.features = row.features;
        // The fake counts as having a session once a protocol is set; otherwise it stays as
        // constructed.
        if (row.session)
            sync.protocol = 3;
        // pins and sync are declared before page, which is handed both, so that they are destroyed
        // after it.
        ListStateStore pins(u"gate"_s, nullptr);
        pins.togglePin(*group->id());
        TagManagementModel page(store.repository, &pins, sync);

        EXPECT_EQ(page.deleteState().enabled, row.enabled);
        EXPECT_EQ(page.deleteState().toolTip, row.toolTip);
        EXPECT_EQ(page.resetGateReason(), row.enabled ? std::nullopt : std::optional(row.toolTip));
        // Called even when the button would be disabled: the model has to refuse by itself and not
        // rely on the view.
        page.deleteDefinition(*group->id());
        if (row.enabled) {
            EXPECT_TRUE(pins.pinnedGroups().isEmpty());
        } else {
            EXPECT_EQ(page.message(), row.toolTip + u" Es wurde nichts gespeichert."_s);
            EXPECT_EQ(pins.pinnedGroups(), QList<QUuid>{*group->id()});
            EXPECT_FALSE(page.notice());
            EXPECT_EQ(store.repository.revision(), 0);
        }
    }
}

} // namespace

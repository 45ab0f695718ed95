/*
 * Tests the model behind the client card: how it loads, what its texts say, when it reads again
 * and how it deletes. The text tests call static functions with records built in memory, while the
 * others run on the fixture's store with a shown card. A commit reaches a shown card at once, so
 * these tests check the model right after it, without running events. Where an error text is
 * expected, the same repository call is made directly and its message compared, which ties the
 * card to the real error instead of a copied string.
 */
#include "ClientCardFixture.h"

#include "domain/dataset/DatasetVisit.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/values/DisplayText.h"
#include "features/clients/ClientCardModel.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/trash/TrashDeletionFlow.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "repositories/QueryCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Load states

struct CardLoadCase
{
    // Becomes the last part of the generated test name, so it must be unique in the table and use
    // only letters, digits and underscores.
    const char *name;
    enum class Setup { Saved, Missing, InTheTrash, StoreClosed } setup;
    LoadPhase phase;
    QString clientName;
    QString notFoundTitle;
};

class ClientCardLoad : public ClientCardFixture, public testing::WithParamInterface<CardLoadCase>
{
};

TEST_P(ClientCardLoad, ShowsTheClientOrSaysWhyNot)
{
    using Setup = CardLoadCase::Setup;
    const CardLoadCase &row = GetParam();
    // A random ID stands for a client that was never stored; the other setups use Anna.
    const QUuid id = row.setup == Setup::Missing ? QUuid::createUuid() : client;
    if (row.setup == Setup::InTheTrash)
        moveToTrash(TrashRootType::Client, client);
    if (row.setup == Setup::StoreClosed)
        store.persistence.close();
    // Has to run after the store was prepared, or closing it would leave no message to compare.
    // The text counts only for the Failed phase; in the other phases the model's failure message
    // must be empty.
    const QString failure = thrownMessage([&] { store.repository.clientDetail(id); });
    ClientCardModel &model = shownCard(id);

    EXPECT_EQ(model.state().phase(), row.phase);
    EXPECT_EQ(model.state().failureMessage(), row.phase == LoadPhase::Failed ? failure : QString());
    EXPECT_EQ(model.clientName(), row.clientName);
    EXPECT_EQ(model.notFoundTitle(), row.notFoundTitle);
    // Deleting is offered only for a client that was really loaded, so neither a missing client
    // nor a failed read leaves the button active.
    EXPECT_EQ(model.deleteLook().enabled, row.phase == LoadPhase::Loaded);
}

// Without a loaded client the name falls back to "Kunde". The title for a client not found differs
// only for one in the trash; it has its usual text even when the card loaded or failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientCardLoad,
    testing::Values(
        CardLoadCase{"Loaded", CardLoadCase::Setup::Saved, LoadPhase::Loaded, u"Anna Muster"_s,
                     u"Kunde nicht gefunden"_s},
        CardLoadCase{"Missing", CardLoadCase::Setup::Missing, LoadPhase::NotFound, u"Kunde"_s,
                     u"Kunde nicht gefunden"_s},
        CardLoadCase{"InTheTrash", CardLoadCase::Setup::InTheTrash, LoadPhase::NotFound,
                     u"Kunde"_s, u"Kunde im Papierkorb"_s},
        CardLoadCase{"StoreClosed", CardLoadCase::Setup::StoreClosed, LoadPhase::Failed,
                     u"Kunde"_s, u"Kunde nicht gefunden"_s}),
    [](const testing::TestParamInfo<CardLoadCase> &row) { return std::string(row.param.name); });

// Texts

ClientDetail cardModelClient(std::optional<QString> city, const QList<QString> &species)
{
    // Builds a detail in memory with only the city and the species set, as the subtitle is
    // expected to depend on nothing else.
    ClientDetail detail;
    detail.client.city = std::move(city);
    for (const QString &text : species) {
        PetRecord pet;
        pet.id = QUuid::createUuid();
        pet.species = PetSpecies::fromRawValue(text);
        detail.pets.append(pet);
    }
    return detail;
}

TEST(ClientCardTexts, SubtitleCountsDogsAndCatsAfterTheCity)
{
    // Only dogs and cats are counted. Two cats, one "unknown" and one "ferret" give "2 Katzen",
    // without a hint at the other two. A part that is missing takes its separator along, and with
    // no part left the subtitle is empty.
    const struct
    {
        std::optional<QString> city;
        QList<QString> species;
        QString subtitle;
    } rows[] = {
        {u"Köln"_s, {u"dog"_s, u"cat"_s, u"dog"_s}, u"Köln · 2 Hunde · 1 Katze"_s},
        {std::nullopt, {u"cat"_s, u"cat"_s, u"unknown"_s, u"ferret"_s}, u"2 Katzen"_s},
        {std::nullopt, {u"dog"_s}, u"1 Hund"_s},
        {u"Köln"_s, {}, u"Köln"_s},
        {std::nullopt, {u"unknown"_s}, QString()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ClientCardModel::clientSubtitle(cardModelClient(row.city, row.species)), row.subtitle);
}

TEST(ClientCardTexts, ContactLabelsNameTheKindAndTheLabel)
{
    // A kind the app does not know keeps its raw value in brackets, so "fax" remains readable.
    // Markup in a label comes through unchanged, neither escaped nor removed.
    const struct
    {
        QString kind;
        std::optional<QString> label;
        QString text;
    } rows[] = {
        {u"phone"_s, u"mobil"_s, u"Telefon · mobil"_s},
        {u"phone"_s, std::nullopt, u"Telefon"_s},
        {u"email"_s, std::nullopt, u"E-Mail"_s},
        {u"other"_s, std::nullopt, u"Sonstiges"_s},
        {u"fax"_s, std::nullopt, u"Unbekannte Art (fax)"_s},
        {u"fax"_s, u"<b>Büro</b> & Co"_s, u"Unbekannte Art (fax) · <b>Büro</b> & Co"_s},
    };
    for (const auto &row : rows) {
        ContactRecord contact;
        contact.kind = ContactKind::fromRawValue(row.kind);
        contact.label = row.label;
        EXPECT_EQ(ClientCardModel::contactLabel(contact), row.text) << row.kind.toStdString();
    }
}

TEST(ClientCardTexts, PetRowsTellKindVisitsAndLookAlikes)
{
    // Names and breeds are taken as given, with blanks and case, because the comparison of
    // look-alikes has to cope with both.
    const auto pet = [](std::optional<QString> name, std::optional<QString> breed,
                        const QString &species, const QString &sex, int visits) {
        PetRecord record;
        record.id = QUuid::createUuid();
        record.name = std::move(name);
        record.breed = std::move(breed);
        record.species = PetSpecies::fromRawValue(species);
        record.sex = PetSex::fromRawValue(sex);
        record.visitCount = visits;
        return record;
    };
    const QList<PetRecord> pets{
        pet(u"Bello"_s, u" Pudel "_s, u"dog"_s, u"male"_s, 1),
        pet(u"bello"_s, u"pudel"_s, u"dog"_s, u"female"_s, 0),
        pet(u"Bello"_s, u"Dackel"_s, u"dog"_s, u"male"_s, 2),
        pet(u"Kiwi"_s, std::nullopt, u"unknown"_s, u"unknown"_s, 0),
        pet(u"Kiwi "_s, u"  "_s, u"unknown"_s, u"male"_s, 0),
        pet(std::nullopt, std::nullopt, u"cat"_s, u"unknown"_s, 0),
    };
    const QSet<QUuid> ambiguous = ClientCardModel::ambiguousPets(pets);
    // Pets look alike when name and breed match without regard to case and outer blanks: "Bello"
    // with " Pudel " equals "bello" with "pudel", and a missing breed equals a blank one, which
    // pairs the two Kiwis. Sex does not separate them. The Dackel differs by breed, and the
    // nameless cat has no partner.
    EXPECT_EQ(ambiguous, (QSet<QUuid>{pets[0].id, pets[1].id, pets[3].id, pets[4].id}));

    // Entry by entry this table belongs to the pets above and must keep their order and number.
    // The breed is shown trimmed but the name is not, as "Kiwi " keeps its blank. An unknown sex
    // is left out, and only look-alikes end with an ID reference.
    const struct
    {
        QString symbol;
        QString firstLine;
        QString secondLine;
    } rows[] = {
        {u"pawprint"_s, u"Bello · Pudel"_s, u"Hund · Männlich · 1 Besuch · "_s + DisplayText::idReference(pets[0].id)},
        {u"pawprint"_s, u"bello · pudel"_s, u"Hund · Weiblich · 0 Besuche · "_s + DisplayText::idReference(pets[1].id)},
        {u"pawprint"_s, u"Bello · Dackel"_s, u"Hund · Männlich · 2 Besuche"_s},
        {u"questionmark.circle"_s, u"Kiwi"_s, u"Unbekannt · 0 Besuche · "_s + DisplayText::idReference(pets[3].id)},
        {u"questionmark.circle"_s, u"Kiwi "_s, u"Unbekannt · Männlich · 0 Besuche · "_s + DisplayText::idReference(pets[4].id)},
        {u"pawprint"_s, u"Ohne Namen"_s, u"Katze · 0 Besuche"_s},
    };
    for (qsizetype index = 0; index < pets.size(); ++index) {
        // petRow() sees one pet alone and cannot know of namesakes, so the result of the
        // comparison is passed in.
        const ClientCardModel::PetRow row =
            ClientCardModel::petRow(pets[index], ambiguous.contains(pets[index].id));
        EXPECT_EQ(row.symbolName, rows[index].symbol) << index;
        EXPECT_EQ(row.firstLine(), rows[index].firstLine) << index;
        EXPECT_EQ(row.secondLine(), rows[index].secondLine) << index;
    }
}

// Reading

class ClientCardModelTest : public ClientCardFixture
{
};

TEST_F(ClientCardModelTest, ReadsTheFurnishedCard)
{
    // Comes before the card is made, because furnish() saves without the commit that would make a
    // shown card read again.
    const Furnished furnished = furnish();
    ClientCardModel &model = shownCard(client);
    const ClientDetail *detail = model.detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(ClientCardModel::clientSubtitle(*detail), u"Köln · 2 Hunde · 1 Katze"_s);
    EXPECT_EQ(ClientCardModel::petsHeader(*detail), u"Tiere (4)"_s);
    QStringList lines;
    for (const ClientCardModel::PetRow &row : model.petRows())
        lines.append(row.firstLine() + u" / "_s + row.secondLine());
    // Rows are sorted by name, so Kiwi precedes Minka although it was added later. The two Bellos
    // keep the order of their creation, and only they carry an ID reference.
    EXPECT_EQ(lines, (QStringList{
                         u"Bello / Hund · Weiblich · 1 Besuch · "_s + DisplayText::idReference(pet),
                         u"Bello / Hund · Weiblich · 0 Besuche · "_s + DisplayText::idReference(furnished.secondBello),
                         u"Kiwi / Unbekannt · 0 Besuche"_s,
                         u"Minka · Perser / Katze · Männlich · 0 Besuche"_s,
                     }));
    ASSERT_TRUE(model.summary());
    // The first check ties the summary to the visits of the repository. The fixed numbers after
    // it, one visit and 4500 cents, would still catch an error that both sides share.
    EXPECT_EQ(*model.summary(), CardSummary::summary(store.repository.cardVisits(SectionOwner::client(client))));
    EXPECT_EQ(model.summary()->completed, 1);
    EXPECT_EQ(model.summary()->revenue.cents, 4500);
    EXPECT_EQ(model.tags().flags.size(), 1);
    EXPECT_EQ(model.tags().groups.size(), 1);
    // The marker is the card's colour, which is listed apart from the flag and the group.
    EXPECT_EQ(model.tags().markers.size(), 1);
    EXPECT_TRUE(model.notices().isEmpty());
}

TEST_F(ClientCardModelTest, AClientWithoutVisitsHasAnEmptySummary)
{
    commitElsewhere();
    // On an empty result value(0) returns a default record instead of failing; a missing Bernd
    // would then show up as a card without a summary.
    const QUuid bernd = store.repository.clientList(u"Bernd"_s).value(0).id;
    ClientCardModel &model = shownCard(bernd);
    ASSERT_TRUE(model.summary());
    EXPECT_EQ(*model.summary(), CardSummary());
}

TEST_F(ClientCardModelTest, ReadsOncePerRevisionAndOnlyWhileShown)
{
    ClientCardModel &model = shownCard(client);
    rename(u"Anna Berg"_s);
    EXPECT_EQ(model.clientName(), u"Anna Berg"_s);

    {
        // Shown again without a change: nothing is read.
        const QueryCounter reads(store.context());
        model.setShown(false);
        model.setShown(true);
        EXPECT_EQ(reads.selects(), 0);
    }

    // A hidden card lets the commit pass and keeps the old name. Showing it again finds a newer
    // revision and reads once more.
    model.setShown(false);
    rename(u"Anna Clasen"_s);
    EXPECT_EQ(model.clientName(), u"Anna Berg"_s);
    model.setShown(true);
    EXPECT_EQ(model.clientName(), u"Anna Clasen"_s);

    // A commit anywhere else refreshes the shown card.
    moveToTrash(TrashRootType::Client, client);
    EXPECT_EQ(model.state().phase(), LoadPhase::NotFound);
    EXPECT_EQ(model.notFoundTitle(), u"Kunde im Papierkorb"_s);
}

TEST_F(ClientCardModelTest, AReloadAfterACommitReadsTheCardNotTheStore)
{
    const Furnished furnished = furnish();
    ClientCardModel &model = shownCard(client);
    // Measures the reload alone: the card is hidden while the commit runs, and the counter starts
    // only afterwards. The queries of the commit itself therefore do not count.
    const auto readsAfter = [&](const std::function<void()> &commit) {
        model.setShown(false);
        commit();
        const QueryCounter reads(store.context());
        model.setShown(true);
        return reads.selects();
    };
    // Switching the tag off and on again commits but leaves the same tags as before, so each
    // measured reload has the same amount to read.
    const auto toggleTag = [&] {
        store.repository.setTag(furnished.regulars, SectionOwner::client(client), false);
        store.repository.setTag(furnished.regulars, SectionOwner::client(client), true);
    };
    // The revision number makes each name a new one, so the rename is a real change whenever it is
    // called.
    const auto editClient = [&] { rename(u"Anna "_s + QString::number(store.repository.revision())); };
    // An unmeasured first round, so that the count below is not taken from the first toggle after
    // furnishing.
    toggleTag();
    const qint64 afterTag = readsAfter(toggleTag);
    const qint64 afterEdit = readsAfter(editClient);

    // Forty more clients with pets and visits: the card reads no more than before.
    for (int index = 0; index < 40; ++index) {
        PetMO *other = addPet(addClient(store.context(), u"Kunde "_s + QString::number(index)), u"Rex"_s);
        addVisit(other);
        addVisit(other);
    }
    store.context().save();
    // The result is dropped on purpose: this reload is the first after the new clients were saved,
    // and only the next ones are compared.
    readsAfter(toggleTag);
    // The counts must be equal. If the card read through the whole store, 40 more clients with 80
    // visits would raise them.
    EXPECT_EQ(readsAfter(toggleTag), afterTag);
    EXPECT_EQ(readsAfter(editClient), afterEdit);
}

TEST_F(ClientCardModelTest, AFailedTagReadIsShownAndKeepsTheFlags)
{
    furnish();
    ClientCardModel &model = shownCard(client);
    ASSERT_EQ(model.tags().flags.size(), 1);

    TagDefinitionMO *damaged = addTagDefinition(store.context(), u"group"_s);
    // A definition without a kind cannot be read, which makes the whole tag read of the card fail.
    damaged->setValue(TagDefinitionMO::Kind, StoreValue());
    store.context().save();
    // Saving the context does not make the shown card read again; the commit does.
    commitElsewhere();
    const QString error = thrownMessage([&] { store.repository.cardTags(SectionOwner::client(client)); });
    ASSERT_FALSE(error.isEmpty());
    EXPECT_EQ(model.tagError(), u"Markierungen konnten nicht geladen werden: "_s + error);
    EXPECT_EQ(model.notices(), QStringList{*model.tagError()});
    // The flags come from the last successful read. They stay visible because a warning must not
    // vanish over a failed reload, and the card itself still counts as loaded.
    EXPECT_EQ(model.tags().flags.size(), 1);
    EXPECT_EQ(model.state().phase(), LoadPhase::Loaded);
}

TEST_F(ClientCardModelTest, TheClientsLegacyRecordsComeWithTheCardAndAFailedReadSaysSo)
{
    addImportRecord();
    ClientCardModel &model = shownCard(client);
    ASSERT_EQ(model.importRecords().size(), 1);
    EXPECT_EQ(model.importRecords()[0].clientID, client);

    // A damaged record joins the intact one. The read fails as a whole, so the intact record
    // disappears from the card as well, unlike the flags, which survive a failed read.
    addImportRecord(true);
    commitElsewhere();
    const QString error = thrownMessage(
        [&] { store.repository.importSourceRecords(std::nullopt, std::nullopt, client); });
    ASSERT_FALSE(error.isEmpty());
    EXPECT_EQ(model.importError(), u"Importdaten konnten nicht geladen werden: "_s + error);
    EXPECT_EQ(model.notices(), QStringList{*model.importError()});
    EXPECT_TRUE(model.importRecords().isEmpty());
}

TEST_F(ClientCardModelTest, RemovingAFlagKeepsItsFailureUntilOneSucceeds)
{
    const Furnished furnished = furnish();
    ClientCardModel &model = shownCard(client);
    const QUuid unknown = QUuid::createUuid();
    // No tag has this ID, so the change fails in the repository and the card has to report it.
    model.removeFlag(unknown, SectionOwner::client(client));
    const QString failure = thrownMessage(
        [&] { store.repository.setTag(unknown, SectionOwner::client(client), false); });
    EXPECT_EQ(model.tagMessage(), failure);
    EXPECT_EQ(model.notices(), QStringList{failure});

    // This commit makes the card read again, and the message must outlast that: only a later
    // successful removal clears it.
    commitElsewhere();
    EXPECT_EQ(model.tagMessage(), failure);

    model.removeFlag(furnished.bites, SectionOwner::client(client));
    EXPECT_EQ(model.tagMessage(), std::nullopt);
    EXPECT_TRUE(model.tags().flags.isEmpty());
    // The assignment stays stored, switched off.
    EXPECT_EQ(store.savedCount(TagAssignmentMO::entityName), 3);
}

// Deleting

struct CardGateCase
{
    const char *name;
    StoreEnvironment environment;
    // Both lists come from the sync side and may be unset. The cases show that "trash" in either
    // one opens the gate where a server is needed.
    std::optional<QSet<QString>> features;
    std::optional<QSet<QString>> coverage;
    bool enabled;
};

class ClientCardGate : public ClientCardFixture, public testing::WithParamInterface<CardGateCase>
{
protected:
    // The parameter is already available while the fixture is constructed. The sync values are set
    // here, before a test can make a card that asks for them.
    ClientCardGate() : ClientCardFixture(GetParam().environment)
    {
        sync.features = GetParam().features;
        sync.capabilities = GetParam().coverage;
    }
};

TEST_P(ClientCardGate, DeleteFollowsTheTrashGate)
{
    ClientCardModel &model = shownCard(client);
    const ClientCardModel::DeleteLook look = model.deleteLook();
    EXPECT_EQ(look.enabled, GetParam().enabled);
    EXPECT_EQ(look.toolTip, GetParam().enabled ? u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s
                                               : serverTrashRefusal());

    // Called in the refused cases too, because a request must be turned down by the model itself
    // and not just by a disabled button.
    model.requestDeletion();
    if (GetParam().enabled) {
        ASSERT_TRUE(model.deletionFlow().request());
        EXPECT_EQ(model.deletionFlow().request()->id(), client);
        EXPECT_EQ(model.deleteFailure(), std::nullopt);
    } else {
        // The refusal happens before the deletion flow starts, so the flow knows neither a request
        // nor a failure and the card reports the reason.
        EXPECT_EQ(model.deletionFlow().request(), std::nullopt);
        EXPECT_EQ(model.deletionFlow().failure(), std::nullopt);
        EXPECT_EQ(model.deleteFailure(),
                  UserFacingMessage::text(CRMError::trashNotAllowed(serverTrashRefusal())));
    }
}

// Development and ImportReview need no word from a server. SyncTest and Production allow deleting
// only when the features or the coverage name "trash"; a server that offers just "shop" is not
// enough.
INSTANTIATE_TEST_SUITE_P(
    Stores, ClientCardGate,
    testing::Values(
        CardGateCase{"Development", StoreEnvironment::Development, std::nullopt, std::nullopt, true},
        CardGateCase{"ImportReview", StoreEnvironment::ImportReview, std::nullopt, std::nullopt, true},
        CardGateCase{"SyncTestWithoutTrash", StoreEnvironment::SyncTest, QSet<QString>{u"shop"_s},
                     std::nullopt, false},
        CardGateCase{"SyncTestServerOffersTrash", StoreEnvironment::SyncTest,
                     QSet<QString>{u"trash"_s}, std::nullopt, true},
        CardGateCase{"ProductionWithoutTrash", StoreEnvironment::Production, std::nullopt,
                     std::nullopt, false},
        CardGateCase{"ProductionCoverageHasTrash", StoreEnvironment::Production, std::nullopt,
                     QSet<QString>{u"trash"_s}, true}),
    [](const testing::TestParamInfo<CardGateCase> &row) { return std::string(row.param.name); });

TEST_F(ClientCardModelTest, AFailedPreviewIsReportedByTheCard)
{
    // The gate is open in the fixture's default environment, so the request gets as far as the
    // preview, which finds no such client. The error then belongs to the card and stays until it
    // is dismissed.
    ClientCardModel &model = shownCard(QUuid::createUuid());
    model.requestDeletion();
    ASSERT_TRUE(model.deleteFailure());
    EXPECT_EQ(*model.deleteFailure(),
              thrownMessage([] { throw CRMError::notFound(SyncEntityType::Client); }));
    model.dismissDeleteFailure();
    EXPECT_EQ(model.deleteFailure(), std::nullopt);
}

TEST_F(ClientCardModelTest, ConfirmingMovesTheClientToTheTrash)
{
    ClientCardModel &model = shownCard(client);
    model.requestDeletion();
    ASSERT_TRUE(model.deletionFlow().request());
    // Confirming is the step that moves the client; the request alone changed nothing. The shown
    // card notices the move through its commit, without being hidden and shown again.
    model.deletionFlow().confirm(*model.deletionFlow().request());
    EXPECT_EQ(model.state().phase(), LoadPhase::NotFound);
    EXPECT_TRUE(model.inTrash());
    EXPECT_EQ(model.deleteLook().enabled, false);
}

TEST_F(ClientCardModelTest, LeavingTheCardDependsOnHowItWasReached)
{
    ClientCardModel &model = shownCard(client);
    const DetailRoute anna = DetailRoute::client(client);
    const DetailRoute other = DetailRoute::client(QUuid::createUuid());
    const DetailRoute bello = DetailRoute::pet(pet);
    const struct
    {
        const char *name;
        std::optional<DetailRoute> selection;
        QList<DetailRoute> path;
        std::optional<DetailRoute> selectionAfter;
        QList<DetailRoute> pathAfter;
    } rows[] = {
        {"pushed from another card", other, {bello, anna}, other, {bello}},
        {"selected in the list", anna, {}, std::nullopt, {}},
        {"another selection", other, {}, other, {}},
        {"nothing selected", std::nullopt, {}, std::nullopt, {}},
    };
    for (const auto &row : rows) {
        // A fresh navigation for each row keeps the outcome of one case out of the next, while the
        // card model is shared by all of them.
        MainNavigation navigation(SidebarSection::Clients);
        navigation.selectEntry(row.selection, false);
        navigation.setDetailPath(row.path);
        model.leaveCard(&navigation);
        EXPECT_EQ(navigation.selection(), row.selectionAfter) << row.name;
        EXPECT_EQ(navigation.detailPath(), row.pathAfter) << row.name;
    }
    // A card window has no main navigation: the card stays.
    model.leaveCard(nullptr);
}

} // namespace

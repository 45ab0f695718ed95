/*
 * Checks requireNotDeleted, the guard that edits call before they touch a card. The first test
 * asks it directly about several kinds of record, the second calls it inside a commit and expects
 * the whole commit to be undone.
 */
#include "persistence/errors/CRMError.h"

#include "RepositoryStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RequireNotDeleted, RefusesEditsOfCardsInTheTrash)
{
    RepositoryStore store;
    StoreContext &context = store.context();
    ClientMO *anna = addClient(context, u"Anna"_s);
    ContactMO *phone = addContact(anna, u"0171 1234567"_s);
    PetMO *bello = addPet(anna, u"Bello"_s);
    VisitMO *visit = addVisit(bello);
    ClientMO *bert = addClient(context, u"Bert"_s);
    TagDefinitionMO *flag = addTagDefinition(context, u"flag"_s);
    // Only Anna gets an entry, so Bello and his visit have to be refused through the client above
    // them.
    addTrashEntry(context, TrashRootType::Client, *anna->id());

    // An empty text means that the guard must let the record pass.
    const std::tuple<SyncEntityType, QUuid, QString> rows[] = {
        {SyncEntityType::Client, *anna->id(), u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        {SyncEntityType::Pet, *bello->id(), u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        {SyncEntityType::Visit, *visit->id(), u"Besuch wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        {SyncEntityType::Client, *bert->id(), {}},
        // Only cards are guarded, even when their client is in the trash.
        {SyncEntityType::Contact, *phone->id(), {}},
        {SyncEntityType::TagDefinition, *flag->id(), {}},
    };
    for (const auto &[type, id, refusal] : rows) {
        try {
            CRMRepository::requireNotDeleted(type, id, context);
            // Reached only when nothing was thrown. The opposite mistake is caught below, where an
            // unexpected error fails against the empty text.
            EXPECT_TRUE(refusal.isEmpty()) << enumRawValue(type).toStdString();
        } catch (const CRMError &error) {
            EXPECT_EQ(error.kind(), CRMError::Kind::RecordDeleted);
            EXPECT_EQ(error.entity(), type);
            EXPECT_EQ(error.germanDescription(), refusal);
        }
    }
}

TEST(RequireNotDeleted, RollsTheCommitBack)
{
    RepositoryStore store;
    ClientMO *anna = addClient(store.context(), u"Anna"_s);
    addTrashEntry(store.context(), TrashRootType::Client, *anna->id());
    ASSERT_TRUE(store.context().save());

    EXPECT_THROW(store.repository.performCommit(MutationOrigin::User,
                                                [&](const CommitContext &commit) {
                                                    // The name changes before the guard throws, so that
                                                    // there is something to roll back.
                                                    anna->setDisplayName(u"Anna B."_s);
                                                    CRMRepository::requireNotDeleted(
                                                        SyncEntityType::Client, *anna->id(),
                                                        commit.context);
                                                }),
                 CRMError);
    // The object in memory has its old name again, and the revision has not moved for readers who
    // keep results by it.
    EXPECT_EQ(anna->displayName(), u"Anna"_s);
    EXPECT_EQ(store.repository.revision(), 0);
}

} // namespace

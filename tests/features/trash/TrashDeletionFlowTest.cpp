/*
 * Checks the dialogue between asking to delete a card and moving it to the trash.
 * requestDeletion() leaves either a request with a preview or a failure; confirm() then carries
 * out the move, while dismissRequest() drops the question. The fixture writes signals of the flow
 * and the repository into one list, so their order can be compared. Tests change `sync` between
 * the steps to alter the texts or to make a step fail.
 */
#include "TrashScreenFixture.h"

#include "features/history/ChangeHistoryListModel.h"
#include "features/settings/DataImportPageModel.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/trash/SidebarTrashButton.h"
#include "features/trash/TrashDeletionFlow.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** A store that syncs, with a server that offers the trash until a test takes it away. */
class TrashDeletionFlowTest : public TrashScreenFixture
{
protected:
    TrashDeletionFlowTest() : TrashScreenFixture(StoreEnvironment::SyncTest)
    {
        sync.features = QSet<QString>{u"trash"_s};
        QObject::connect(&flow, &TrashDeletionFlow::requestChanged, &flow,
                         [this] { events.append(u"request"_s); });
        // The flow is the context object, so Qt cuts this connection when the flow goes, before
        // the store in the base fixture does.
        QObject::connect(&store.repository, &CRMRepository::revisionChanged, &flow,
                         [this] { events.append(u"saved"_s); });
        QObject::connect(&flow, &TrashDeletionFlow::deleted, &flow,
                         [this](const DeletionPreview &preview) {
                             events.append(u"deleted"_s);
                             deleted.append(preview);
                         });
    }

    TrashDeletionFlow flow{store.repository, sync};
    QStringList events;
    QList<DeletionPreview> deleted;
};

TEST_F(TrashDeletionFlowTest, TheQuestionPromisesSevenDaysOnlyWhereAServerPurges)
{
    flow.requestDeletion(TrashRootType::Pet, pet);
    ASSERT_TRUE(flow.request());
    // Copied, so that both wordings can be compared with the same preview after the server is
    // taken away.
    const DeletionPreview preview = flow.request()->preview;
    EXPECT_EQ(flow.confirmationMessage(), preview.confirmationMessage(true));
    EXPECT_TRUE(flow.confirmationMessage().contains(u"7 Tage"_s));

    // The question stays open here. Its message follows the flag at the time of the call, so the
    // same request now reads differently.
    sync.server = false;
    EXPECT_EQ(flow.confirmationMessage(), preview.confirmationMessage(false));
    EXPECT_TRUE(flow.confirmationMessage().contains(u"bis er dort wiederhergestellt oder gelöscht wird"_s));
}

TEST_F(TrashDeletionFlowTest, NoTextPromisesSevenDaysWhereNoServerPurges)
{
    struct Row
    {
        const char *where;
        // A function and not a finished string, since the text has to be produced anew after the
        // flag is flipped.
        std::function<QString()> text;
        QString withServer;
        QString withoutServer;
    };
    // The first row asks the flow, which was given `sync` itself; the other three pass the flag as
    // an argument.
    const Row rows[] = {
        {"delete entry", [this] { return flow.entryLook().toolTip; },
         u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s,
         u"In den Papierkorb legen (ohne Frist wiederherstellbar)"_s},
        {"sidebar trash", [this] { return SidebarTrashButton(sync.server).toolTip(); },
         PlainToolTip::html(u"Gelöschte Kunden, Tiere und Besuche – 7 Tage wiederherstellbar"_s),
         PlainToolTip::html(u"Gelöschte Kunden, Tiere und Besuche – ohne Frist wiederherstellbar"_s)},
        {"data page", [this] { return DataImportPageModel::trashSummary(2, sync.server); },
         u"2 gelöschte Einträge · 7 Tage wiederherstellbar"_s,
         u"2 gelöschte Einträge · ohne Frist wiederherstellbar"_s},
        {"change history", [this] { return ChangeHistoryListModel::serverFooter(sync.server); },
         u"Nicht enthalten: Fotos der Tiere (eigener Speicher) und die technischen Rohdaten des Imports. "
         u"Nach der endgültigen Löschung aus dem Papierkorb (7 Tage) zeigt der Verlauf zu dieser Karte keine "
         u"Inhalte mehr."_s,
         u"Nicht enthalten: Fotos der Tiere (eigener Speicher) und die technischen Rohdaten des Imports. "
         u"Gelöschte Karten bleiben ohne Frist im Papierkorb, bis sie dort wiederhergestellt oder gelöscht "
         u"werden."_s},
    };
    for (const Row &row : rows) {
        // The flag is set for both halves of a row, so no row depends on what the previous one
        // left behind.
        sync.server = true;
        EXPECT_EQ(row.text(), row.withServer) << row.where;
        sync.server = false;
        EXPECT_EQ(row.text(), row.withoutServer) << row.where;
    }
}

TEST_F(TrashDeletionFlowTest, ConfirmingMovesTheCardThePreviewShowed)
{
    // Without a request the title falls back to this general question; cancelling brings it back.
    EXPECT_EQ(flow.confirmationTitle(), u"Löschen?"_s);
    flow.requestDeletion(TrashRootType::Pet, pet);
    ASSERT_TRUE(flow.request());
    // The request is empty once it is confirmed, so the preview is kept for the comparison with
    // the reported one.
    const DeletionPreview preview = flow.request()->preview;
    EXPECT_EQ(flow.request()->id(), pet);
    EXPECT_EQ(flow.confirmationTitle(), u"Tier „Bello (Anna Muster)“ löschen?"_s);
    EXPECT_TRUE(flow.confirmationMessage().startsWith(
        u"Der Eintrag wird mit 1 Besuch in den Papierkorb gelegt."_s));
    // Asking alone writes nothing; the entry appears only after confirm().
    EXPECT_EQ(savedEntries(), 0);

    // The first "request" in the list comes from asking, the second from the question being taken
    // away.
    flow.confirm(*flow.request());
    // The question is gone before the move writes; the host hears of it afterwards.
    EXPECT_EQ(events, (QStringList{u"request"_s, u"request"_s, u"saved"_s, u"deleted"_s}));
    EXPECT_EQ(deleted, QList<DeletionPreview>{preview});
    EXPECT_EQ(flow.request(), std::nullopt);
    EXPECT_EQ(flow.failure(), std::nullopt);
    EXPECT_EQ(savedEntries(), 1);
    // A card in the trash is no longer found by its detail query.
    EXPECT_EQ(store.repository.petDetail(pet), std::nullopt);
}

TEST_F(TrashDeletionFlowTest, CancellingWritesNothing)
{
    flow.requestDeletion(TrashRootType::Client, client);
    ASSERT_TRUE(flow.request());
    flow.dismissRequest();
    EXPECT_EQ(flow.request(), std::nullopt);
    EXPECT_EQ(flow.confirmationTitle(), u"Löschen?"_s);
    EXPECT_EQ(savedEntries(), 0);
    // The revision still stands at 0, so neither asking nor cancelling counted as a change to the
    // store.
    EXPECT_EQ(store.repository.revision(), 0);
    EXPECT_TRUE(deleted.isEmpty());
}

/** A step between the user's clicks: what changed meanwhile. */
using DeletionFlowStep = std::function<void(TrashTestSync &, RepositoryStore &, const QUuid &visit)>;

// One way for a deletion to fail: a step run before the question, one run before the confirmation,
// and the error whose text the user must see.
struct DeletionFlowFailure
{
    const char *name;
    DeletionFlowStep beforeAsking;
    /** Asks about a card that never existed instead of the visit. */
    bool missingCard;
    DeletionFlowStep beforeConfirming;
    CRMError error;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const DeletionFlowFailure &row, std::ostream *out)
{
    *out << row.name;
}

class TrashDeletionFlowFailure : public TrashDeletionFlowTest,
                                 public testing::WithParamInterface<DeletionFlowFailure>
{
};

TEST_P(TrashDeletionFlowFailure, ShowsTheGermanTextAndChangesNothing)
{
    const DeletionFlowFailure &row = GetParam();
    row.beforeAsking(sync, store, visit);
    flow.requestDeletion(TrashRootType::Visit, row.missingCard ? QUuid::createUuid() : visit);
    // A failure while asking leaves no request, so the second step and confirm() are skipped. That
    // applies to refusedWhenAsking and previewOfAMissingCard; the other three rows fail in
    // confirm().
    if (flow.request()) {
        row.beforeConfirming(sync, store, visit);
        flow.confirm(*flow.request());
    }
    // Wherever the failure arose, it must end the same way: its text is shown and no question
    // stays open.
    EXPECT_EQ(flow.failure(), UserFacingMessage::text(row.error));
    EXPECT_EQ(flow.request(), std::nullopt);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(savedEntries(), 0);
    EXPECT_FALSE(events.contains(u"saved"_s));

    // The failure stays until it is dismissed.
    flow.dismissFailure();
    EXPECT_EQ(flow.failure(), std::nullopt);
}

// Both refusal rows expect this text, taken from the fixture so that it is written in one place.
const QString deletionFlowRefusal = TrashScreenFixture::serverTrashRefusal();

// For rows where nothing changes at that step. An empty std::function would throw when called, so
// each row passes a real one.
void deletionFlowNothing(TrashTestSync &, RepositoryStore &, const QUuid &) {}

void deletionFlowNoServerTrash(TrashTestSync &sync, RepositoryStore &, const QUuid &)
{
    // The features become absent altogether, not an empty set.
    sync.features.reset();
}

// Removed for good meanwhile, as the server's cleanup does.
void deletionFlowCardVanishes(TrashTestSync &, RepositoryStore &store, const QUuid &visit)
{
    // Goes through the store context and not through the repository's deletion, and the test
    // expects no "saved" event from it.
    StoreContext &context = store.context();
    context.deleteObject(context.fetchObject(VisitMO::entityName, visit));
    context.save();
}

void deletionFlowStoreCloses(TrashTestSync &, RepositoryStore &store, const QUuid &)
{
    // The question is already open at this point, so confirm() is the call that meets the closed
    // store.
    store.persistence.close();
}

// The refusal is provoked at both steps, because the server can withdraw the trash while the
// question is open. A missing card is likewise tried twice: an unknown id fails at the preview,
// while a visit removed after the preview fails at the move, both with the same notFound error.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrashDeletionFlowFailure,
    testing::Values(
        DeletionFlowFailure{"refusedWhenAsking", deletionFlowNoServerTrash, false,
                            deletionFlowNothing, CRMError::trashNotAllowed(deletionFlowRefusal)},
        DeletionFlowFailure{"refusedWhenConfirming", deletionFlowNothing, false,
                            deletionFlowNoServerTrash,
                            CRMError::trashNotAllowed(deletionFlowRefusal)},
        DeletionFlowFailure{"previewOfAMissingCard", deletionFlowNothing, true,
                            deletionFlowNothing, CRMError::notFound(SyncEntityType::Visit)},
        DeletionFlowFailure{"cardVanishedBeforeConfirming", deletionFlowNothing, false,
                            deletionFlowCardVanishes, CRMError::notFound(SyncEntityType::Visit)},
        DeletionFlowFailure{"storeClosedBeforeConfirming", deletionFlowNothing, false,
                            deletionFlowStoreCloses, CRMError::storeClosed()}),
    [](const testing::TestParamInfo<DeletionFlowFailure> &row) { return std::string(row.param.name); });

} // namespace

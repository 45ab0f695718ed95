#pragma once

#include "domain/clients/ClientDetail.h"
#include "domain/clients/ClientListItem.h"
#include "domain/clients/OwnerChoice.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/dataset/StoreSummary.h"
#include "domain/diagnostics/DiagnosticsCount.h"
#include "domain/diagnostics/ImportDataOverview.h"
#include "domain/history/ChangeHistoryPresentation.h"
#include "domain/intake/BookingIntakeRecord.h"
#include "domain/intake/IntakeCandidateCard.h"
#include "domain/intake/IntakeLinkedCards.h"
#include "domain/intake/IntakeOverview.h"
#include "domain/legacy/ImportReviewList.h"
#include "domain/pets/facts/PetFactDraft.h"
#include "domain/pets/facts/PetFactRecord.h"
#include "domain/pets/facts/PetFactSummary.h"
#include "domain/pets/PetChoice.h"
#include "domain/pets/PetDetail.h"
#include "domain/pets/PetDraft.h"
#include "domain/pets/PetListItem.h"
#include "domain/sections/CustomSectionRecord.h"
#include "domain/sections/SectionOwner.h"
#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopProductRecord.h"
#include "domain/shop/ShopProductStock.h"
#include "domain/shop/ShopSaleDetail.h"
#include "domain/shop/ShopSaleSelection.h"
#include "domain/shop/ShopStatistics.h"
#include "domain/shop/ShopStockMovementRecord.h"
#include "domain/sync/MutationOrigin.h"
#include "domain/sync/MutationState.h"
#include "domain/sync/PendingMutationRecord.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/tags/CardTags.h"
#include "domain/tags/OrganisationDeletionGate.h"
#include "domain/tags/OrganisationResetPreview.h"
#include "domain/tags/TagColor.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/tags/TagIndex.h"
#include "domain/tags/TagKind.h"
#include "repositories/KeptImportReview.h"
#include "domain/tags/TagMoveDirection.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/trash/DeletionPreview.h"
#include "domain/trash/TrashListItem.h"
#include "domain/trash/TrashRootType.h"
#include "domain/visits/VisitRecord.h"
#include "domain/visits/VisitStatus.h"
#include "persistence/model/CommitContext.h"
#include "repositories/RevisionCache.h"
#include "repositories/SaveOutcome.h"
#include "repositories/SearchableList.h"
#include "repositories/SectionParent.h"
#include "repositories/StampedValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

struct ImportApplyResult;
struct LegacyBackfillApplyResult;
struct LegacyBackfillInput;
enum class LegacyReviewChoice;
struct PlannedLegacyFact;
struct ImportBaseline;
struct ImportDecisions;
struct ImportPlan;
class ClientMO;
struct ClientDraft;
struct ClientFields;
class CommitHook;
class ContactMO;
struct ContactFields;
struct CustomSectionDraft;
struct CustomSectionFields;
class CustomSectionMO;
class PetMO;
struct PetFields;
struct PetObservationPayloadV5;
struct TrashGate;
class PetObservationMO;
class TagAssignmentMO;
struct TagDefinitionDraft;
class TagDefinitionMO;
class VisitMO;
struct VisitDraft;
struct VisitFields;
class KeptClientList;
class KeptDataset;
class KeptIntakes;
class KeptPetList;
struct KeptShop;
struct ShopProductDraft;
struct ShopSaleDraft;
class KeptTagIndex;
class PersistenceController;
class StoreContext;
struct ImportPlanInputs;

/**
 * The one object through which the application reads and writes the open store, one per
 * open store, main thread only. Every write runs as a body of performCommit(), which saves it
 * whole together with the outbox rows it queued or leaves the context as it was, saves
 * nothing when nothing changed, and raises `revision` by one per save.
 *
 * The commit path lives in CRMRepository.cpp. The members of each area below are implemented
 * in that area's own file, CRMRepository<Area>.cpp (CRMRepositoryClients.cpp,
 * CRMRepositoryPets.cpp, ...), all on this one class.
 */
class CRMRepository : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    using Clock = std::function<QDateTime()>;

    /** Without a clock, commits take the current time. */
    explicit CRMRepository(PersistenceController &persistence,
                           std::shared_ptr<CommitHook> commitHook = nullptr, Clock clock = {},
                           QObject *parent = nullptr);
    ~CRMRepository() override;

    PersistenceController &persistence() const { return m_persistence; }
    void setCommitHook(std::shared_ptr<CommitHook> commitHook);

    /** 0 at creation, raised by 1 after every save of a commit; kept in memory only. */
    qint64 revision() const { return m_revision; }

    /**
     * Runs `body(const CommitContext &)` as one commit and returns its value. The body reads
     * and writes through the commit's context and queues outbox rows; it must not save, wait
     * or start another commit (a nested commit is refused with unexpectedPendingChanges and
     * fails the commit it runs in as well).
     *
     * Throws CRMError::storeClosed and, after discarding changes found in the context,
     * unexpectedPendingChanges without touching the body. Any failure after that rolls the
     * context back and is thrown as CRMError::wrap() of it; failures the user cannot act on are
     * logged. revisionChanged() is emitted only after the commit has ended.
     */
    template <typename Body>
    auto performCommit(MutationOrigin origin, Body &&body)
        -> std::invoke_result_t<Body &, const CommitContext &>
    {
        using Result = std::invoke_result_t<Body &, const CommitContext &>;
        static_assert(!std::is_reference_v<Result>, "a commit returns values, not references");
        if constexpr (std::is_void_v<Result>) {
            runCommit(origin, [&](const CommitContext &commit) { body(commit); });
        } else {
            std::optional<Result> result;
            runCommit(origin, [&](const CommitContext &commit) { result.emplace(body(commit)); });
            return std::move(*result);
        }
    }
    /**
     * Inside a commit: its work to run once it saved (CommitContext::afterSave), for writers
     * that make their own commit context; null outside a commit.
     */
    std::vector<std::function<void()>> *runningAfterSave() const { return m_runningAfterSave; }

    // Clients (CRMRepositoryClients.cpp)

    /**
     * Creates the client with its contacts in one commit; contact rows with a blank value are
     * left out. Throws CRMError::validation before any commit starts.
     */
    QUuid createClient(const ClientDraft &draft);
    /**
     * Writes what the user changed since the form loaded `baseline`, field by field, into the
     * client and its contacts, adds the form's new contacts and deletes none. Throws
     * CRMError::editConflict, saving nothing, when a field the user changed was changed to
     * another value underneath. Unchanged: nothing differed and nothing was saved.
     */
    SaveOutcome updateClient(const QUuid &id, const ClientDraft &draft,
                             const ClientDraft &baseline);
    /** Inside a running commit: a new client row with its contacts and their creates queued. */
    static ClientMO &stageNewClient(const QUuid &id, const ClientFields &fields,
                                    const QList<ContactFields> &contacts, bool isDemo,
                                    const CommitContext &commit);
    /** Inside a running commit: a new contact row of the client with its create queued. */
    static ContactMO &stageNewContact(const ContactFields &fields, qint64 sortIndex,
                                      ClientMO &client, const CommitContext &commit);


    // Pets (CRMRepositoryPets.cpp)
    /**
     * A new pet of the draft's owner. Throws CRMError::validation (ownerMissing) before any
     * commit, recordDeleted(client) for an owner in the trash, notFound(client).
     */
    QUuid createPet(const PetDraft &draft);
    /**
     * Writes the fields the user changed since `baseline` unless someone else changed them to
     * another value meanwhile (CRMError::editConflict(pet), nothing saved). The owner never
     * changes. Throws recordDeleted(pet), notFound(pet), corruptRecord(pet).
     */
    SaveOutcome updatePet(const QUuid &id, const PetDraft &draft, const PetDraft &baseline);
    /** Inside a running commit: a new pet row of the owner, not demo, with its create queued. */
    static PetMO &stageNewPet(const QUuid &id, const PetFields &fields, ClientMO &owner,
                              const CommitContext &commit);

    // Visits (CRMRepositoryVisits.cpp)

    /**
     * Validates the form's new visit and creates it under its pet; the new id. Throws
     * CRMError::validation with every issue before any commit, recordDeleted(pet) and
     * notFound(pet) from the commit.
     */
    QUuid createVisit(const VisitDraft &draft);
    /** One commit that stages a visit of the pet with the given values; the new id. */
    QUuid createVisit(const QUuid &petID, const VisitFields &fields, MutationOrigin origin,
                      bool isDemo);
    /**
     * Writes the fields the user changed since `baseline` was loaded, saved whole or not at
     * all: a field changed underneath to another value refuses the update with
     * CRMError::editConflict(visit). Never moves the visit to another pet.
     */
    SaveOutcome updateVisit(const QUuid &id, const VisitDraft &draft, const VisitDraft &baseline);
    /** The status alone, through the same merge; a hidden or missing visit is notFound(visit). */
    SaveOutcome setVisitStatus(const QUuid &id, const VisitStatus &status);
    /**
     * Inside a running commit: inserts the visit row under `pet` and queues its create. Care
     * products travel when the visit has them or clipper blades, clipper blades when it has them.
     */
    VisitMO &stageNewVisit(const QUuid &id, const VisitFields &fields, PetMO &pet, bool isDemo,
                           const CommitContext &commit);

    // Custom sections (CRMRepositorySections.cpp)

    /** The section, or none; the trash is not consulted. */
    std::optional<CustomSectionRecord> customSection(const QUuid &id) const;
    /**
     * The card's sections in display order (position, creation time, id text). Throws
     * CRMError::notFound of the card's kind for a card without a row.
     */
    QList<CustomSectionRecord> customSections(const SectionOwner &owner) const;
    /** A new section at the end of the card; refuses a card in the trash. */
    QUuid createCustomSection(const SectionOwner &owner, const CustomSectionDraft &draft);
    /** Title and text merged like every update; a section of a card in the trash may be edited. */
    SaveOutcome updateCustomSection(const QUuid &id, const CustomSectionDraft &draft,
                                    const CustomSectionDraft &baseline);
    /** The card's row; CRMError::notFound of the card's kind when there is none. */
    static SectionParent fetchOwner(const SectionOwner &owner, StoreContext &context);
    /** Inside a running commit: a new section after the parent's others, with its create queued. */
    static CustomSectionMO &stageNewCustomSection(const QUuid &id,
                                                  const CustomSectionFields &fields,
                                                  const SectionParent &parent, bool isDemo,
                                                  const CommitContext &commit);


    // Pet facts (CRMRepositoryFacts.cpp)
    // Reads throw store errors and CRMError::corruptRecord(petObservation) for a damaged row.
    // Writes refuse a fact whose pet or visit is in the trash with CRMError::recordDeleted.
    /** The facts the trash does not hide: none for a pet in the trash, none of a trashed visit. */
    PetFactSummary petFacts(const QUuid &petID) const;
    /** The trash is not consulted. */
    std::optional<PetFactRecord> petFact(const QUuid &id) const;
    /** Every fact recorded with the visit; the trash is not consulted. */
    QList<PetFactRecord> visitFacts(const QUuid &visitID) const;
    /** The proposed facts whose pet and visit the trash does not hide. */
    QList<PetFactRecord> proposedFacts() const;
    /**
     * A new active manual fact. Throws CRMError::tagInvalid with the draft's issues before any
     * commit, recordDeleted(pet), notFound(pet).
     */
    QUuid recordFact(const QUuid &petID, const PetFactDraft &draft);
    /**
     * Writes the value, day and note the user changed since the form loaded `baseline`, unless
     * someone else changed that field meanwhile (CRMError::editConflict(petObservation), nothing
     * saved); kind, status, source, pet and visit stay. A draft or baseline of another kind than
     * the stored fact is an edit conflict of the kind. Throws tagInvalid with the draft's issues
     * before any commit, notFound(petObservation), corruptRecord(petObservation).
     */
    SaveOutcome editFact(const QUuid &id, const PetFactDraft &draft, const PetFactDraft &baseline);
    /** Nothing is written when the fact has that status already. */
    void setFactStatus(const QUuid &id, const PetFactStatus &status);
    /**
     * Makes the fact active and rejects the active facts of its pet and kind that would outrank
     * it, so that it becomes the current one.
     */
    void acceptProposedFact(const QUuid &id);
    /**
     * Appends the fact's text with its origin as a line of the pet's note, once. Throws
     * notFound(petObservation) when the fact, its pet or its text is missing.
     */
    void appendFactToPetNote(const QUuid &factID);

    // Shop reads (CRMRepositoryShopReads.cpp)
    // Reads throw store errors and CRMError::corruptRecord of a damaged shop row. What they
    // read is kept until a save changes rows of the shop entities it came from.

    /**
     * Whether the shop may be used: never without the product switch, never in the import
     * review store, always in development and test stores; a synced store only while the
     * session with its server offers the "shop" feature, so every device can send its sales.
     */
    bool isShopOpen(const ShopGate &gate) const;
    std::optional<ShopProductRecord> shopProduct(const QUuid &id) const;
    /** With their stock, by name in file-manager order; inactive ones on request. */
    QList<ShopProductStock> shopProducts(bool includeInactive) const;
    /**
     * The products whose name equals `named` once case, accents, width and blanks are ignored,
     * but the one `excluding` names; none for a blank name.
     */
    QList<ShopProductRecord> shopProducts(const QString &named,
                                          const std::optional<QUuid> &excluding) const;
    /** The sum of the product's movements; absent when it leaves the 64-bit range. */
    std::optional<qint64> shopStock(const QUuid &productID) const;
    /** The stock of every product that has movements, summed in the store. */
    QHash<QUuid, std::optional<qint64>> shopStockByProduct() const;
    /** Newest first; equal times by id text, greater first. */
    QList<ShopStockMovementRecord> shopMovements(const QUuid &productID) const;
    /** Newest sale day first, undated sales last; one day's sales by creation, latest first. */
    QList<ShopSaleDetail> shopSales(const ShopSaleSelection &selection = ShopSaleSelection::all()) const;
    std::optional<ShopSaleDetail> shopSale(const QUuid &id) const;
    /** The figures of every sale and line with every product's stock; `today` is the salon's day. */
    ShopStatistics shopStatistics(const CalendarDate &today) const;

    // Shop writes (CRMRepositoryShopWrites.cpp)
    // Each checks the gate first (CRMError::shopNotEnabled), then its input without the store
    // (shopInvalid with German sentences), then runs one commit; nothing is written on failure.

    /** The new product's id; an opening stock above 0 books its opening movement. */
    QUuid createShopProduct(const ShopProductDraft &draft, const ShopGate &gate);
    /**
     * Writes the fields the user changed since the form loaded `baseline`, unless someone else
     * changed them meanwhile (CRMError::editConflict(shopProduct), nothing saved).
     */
    SaveOutcome updateShopProduct(const QUuid &id, const ShopProductDraft &draft,
                                  const ShopProductDraft &baseline, const ShopGate &gate);
    SaveOutcome setShopProductActive(const QUuid &id, bool active, const ShopGate &gate);
    /** A goods receipt of 1 to 100000 pieces; the new movement's id. */
    QUuid recordShopRestock(const QUuid &productID, qint64 quantity, const QString &note,
                            const ShopGate &gate);
    /**
     * Books the difference to a counted stock of 0 to 100000; absent when the stock already
     * matches. A difference above 100000 pieces is refused with shopInvalid.
     */
    std::optional<QUuid> correctShopStock(const QUuid &productID, qint64 counted,
                                          const QString &note, const ShopGate &gate);
    /**
     * Stores the draft as a sale with its lines and one sale movement per product; the sale's
     * id is the draft's. Refuses a sale already stored, a missing or trashed client or visit, a
     * visit of another client's pet and a missing product.
     */
    QUuid sellShop(const ShopSaleDraft &draft, const ShopGate &gate, const CalendarDate &today);
    /**
     * Voids a completed, fully transferred sale and books one return movement per product.
     * Refuses a voided, unknown or incomplete sale and one with a return movement already.
     */
    void voidShopSale(const QUuid &id, const QString &note, const ShopGate &gate);

    // Dataset snapshot (CRMRepositoryDataset.cpp)

    /**
     * Clients with their contacts, pets and visits, and the tag index, as one value without
     * what the trash hides. Kept per revision; a save makes it read the rows it changed, not
     * the whole store. Throws CRMError::corruptRecord for a damaged row and passes store
     * errors on.
     */
    CRMDataset dataset() const;
    /**
     * dataset() when it is at hand without reading the whole store on this thread: kept from an
     * earlier read and brought up to date from the saves since, or of a store in memory or with
     * fewer than datasetBesideVisits visits.
     * Otherwise none, and a read of the whole store starts on connections of its own, its parts
     * side by side, unless one runs; datasetLoaded() tells when it is kept. After a failed read this is dataset(), which
     * throws what the store throws.
     */
    std::optional<CRMDataset> datasetAtHand();
    /** A store with fewer visits is read here in less time than the GUI thread may stand still. */
    static constexpr qint64 datasetBesideVisits = 5'000;
    /** The clients, pets and visits the trash hides; read once per revision. */
    DeletionIndex deletionIndex() const;

    // Detail and list queries (CRMRepositoryQueries.cpp)

    /** Absent when the client does not exist or the trash hides it; pets in petRecordOrder. */
    std::optional<ClientDetail> clientDetail(const QUuid &id) const;
    /** Absent when the pet does not exist or the trash hides it; visits newest first. */
    std::optional<PetDetail> petDetail(const QUuid &id) const;
    /** Absent when the visit does not exist or the trash hides it. */
    std::optional<VisitRecord> visitRecord(const QUuid &id) const;
    /**
     * The visits of one client's or pet's card that the trash does not hide, pet by pet, read
     * through the card's own pet and visit links, never the whole store; a visit card gets its
     * own visit. None for a card that does not exist or that the trash hides.
     */
    QList<DatasetVisit> cardVisits(const SectionOwner &owner) const;
    /**
     * The visible clients whose name, city, pet names, contact values or labels hold every
     * word of `matching`, by name, creation time and id. The list is kept between saves; one
     * that changed clients, contacts, pets or the trash makes the entries of those clients
     * again, and each search only filters it.
     */
    QList<ClientListItem> clientList(const QString &matching) const;
    /**
     * The visible pets whose name, breed or owner's name, city or contacts match, in
     * petListOrder. Kept between saves like the client list; a visit save only counts the
     * visits of its pets again.
     */
    QList<PetListItem> petList(const QString &matching) const;
    /** One per visible client in client list order; namesakes get " · Nr. " and the id's start. */
    QList<OwnerChoice> ownerChoices() const;
    /** One per visible pet in pet list order; equal labels get " · Nr. " and the id's start. */
    QList<PetChoice> petChoices() const;
    /** Counts every row, hidden or not. Throws CRMError::storeMetadataMissing. */
    StoreSummary storeSummary() const;
    /** Outbox rows of every state by local sequence; no limit when none or 0 is given. */
    QList<PendingMutationRecord> pendingMutations(std::optional<qint64> limit,
                                                  bool newestFirst) const;
    /** Outbox rows waiting to be sent (state "pending" only). */
    qint64 pendingMutationCount() const;

    // Diagnostics (CRMRepositoryDiagnostics.cpp)
    /** The labelled row counts of the settings' diagnostics, in display order. Throws CRMError. */
    QList<DiagnosticsCount> diagnosticCounts() const;
    /** Source records per legacy table and the applied packages. Throws CRMError. */
    ImportDataOverview importDataOverview() const;
    /** The same over `reader`, a connection of its own that may live on another thread (ReadBeside). */
    static ImportDataOverview importDataOverview(StoreContext &reader);
    /**
     * For a read of the overview elsewhere: the change stamps to keep it under, or none when
     * importDataOverview() has it at hand already or must read it itself (within a commit).
     */
    std::optional<std::vector<qint64>> importDataOverviewToRead() const;
    /** Keeps an overview read elsewhere at these stamps for importDataOverview(). */
    void keepImportDataOverview(std::vector<qint64> stamps, ImportDataOverview overview);
    /** Named pets first, then by name, creation time and id. */
    static bool petRecordOrder(const PetRecord &a, const PetRecord &b);
    /** Named pets first, then by name, owner's name and id. */
    static bool petListOrder(const PetListItem &a, const PetListItem &b);

    // Change history and pending mutations (CRMRepositoryHistory.cpp)

    /** Outbox rows the server has not confirmed (pending, sending, failed, conflict), newest first. */
    QList<PendingMutationRecord> unconfirmedMutations(qint64 limit) const;
    /**
     * This device's part of the change history: the entries of the 500 newest unconfirmed outbox
     * rows, newest first. Any read or mapping error fails the whole call.
     */
    QList<ChangeHistoryEntry> unconfirmedHistoryEntries(const QString &thisDevice) const;
    /** The same over `reader`, a connection of its own that may live on another thread (ReadBeside). */
    static QList<ChangeHistoryEntry> unconfirmedHistoryEntries(StoreContext &reader, const QString &thisDevice);
    /**
     * The client, pet and visit a change concerns as this store knows them, in the trash or
     * not, and the card the history opens for it.
     */
    ChangeHistoryPresentation::LocalNames
    localHistoryNames(const PendingMutationRecord &record) const;
    /** The same for many rows, with one fetch each of visits, pets and clients. */
    QList<ChangeHistoryPresentation::LocalNames>
    localHistoryNames(const QList<PendingMutationRecord> &records) const;

    // Trash (CRMRepositoryTrash.cpp)

    /**
     * The guard of every write that changes a client, pet or visit or attaches something to
     * one: throws CRMError::recordDeleted of the kind when the trash hides the card. Other
     * kinds always pass.
     */
    static void requireNotDeleted(SyncEntityType type, const QUuid &id, StoreContext &context);

    /**
     * What deleting the card moves to the trash, for the confirmation; writes nothing. Counts
     * leave out what other open entries hide already. Throws CRMError::notFound of the card's
     * kind for a card without a row.
     */
    DeletionPreview deletionPreview(TrashRootType root, const QUuid &id) const;
    /**
     * Moves the card with its subtree to the trash: writes and queues only its trash entry,
     * in one commit. Unchanged when the trash hides the card already. Throws
     * CRMError::trashNotAllowed with the gate's refusal before any commit, notFound for a
     * missing card, recordDeleted when the card's entry was purged.
     */
    SaveOutcome moveToTrash(TrashRootType root, const QUuid &id, const TrashGate &gate);
    /**
     * Brings the entry's card back with what went along with it, in one commit; unchanged for
     * an entry restored already. Throws trashNotAllowed with the gate's refusal before any
     * commit and with the restore refusal while a card above it is in the trash (or its entry
     * cannot be read), notFound(trashEntry), corruptRecord(trashEntry) for a damaged entry and
     * recordDeleted when the entry or a card above it was purged.
     */
    SaveOutcome restoreFromTrash(const QUuid &entryID, const TrashGate &gate);
    /**
     * The rows of the trash page, newest deletion first: the entries that can be restored,
     * each with what went along with it, its owners in the trash, its purge date and whether
     * a change still waits to be sent. Reads a fixed number of queries, not some per entry.
     */
    QList<TrashListItem> trashItems() const;
    /** The number of entries trashItems() lists, for the sidebar; kept per revision. */
    int trashCount() const;

    // Import source records (CRMRepositoryImport.cpp)
    // Both reads throw store errors and CRMError::corruptRecord for a row that cannot be decoded.

    /**
     * The records of one card by the first id given (visit, then pet, then client), or every
     * record without an id; by interpreted visit day, then page id.
     */
    QList<ImportSourceRecordSnapshot> importSourceRecords(const std::optional<QUuid> &visitID,
                                                          const std::optional<QUuid> &petID,
                                                          const std::optional<QUuid> &clientID) const;
    /** The deferred and changed records, the import runs and the counts of the import page. */
    ImportReviewList importReviewList() const;
    /**
     * The same list read afresh in one read transaction of `context`, a connection of its own
     * that may live on another thread (SqliteDatabase::Mode::ReadBeside).
     */
    static ImportReviewList importReviewList(StoreContext &context);
    /**
     * Outside a commit: where a read of the list on another connection starts, from the rows
     * kept for importReviewList(). Cheap: it only asks which rows changed since.
     */
    KeptImportReview::Start importReviewStart() const;
    /**
     * On any thread, over `reader` (ReadBeside): the list, and the rows it was made of for
     * keepImportReview() to take back here.
     */
    static std::pair<ImportReviewList, KeptImportReview::Start>
    importReviewList(StoreContext &reader, const KeptImportReview::Start &start);
    void keepImportReview(const KeptImportReview::Start &read);

    // Import baseline, decisions and apply (CRMRepositoryImportPlan.cpp)
    // Reads throw store errors and CRMError::corruptRecord; writes throw CRMError.

    /** What earlier imports and the user put into the store, as the planner compares it. */
    ImportBaseline importBaseline() const;
    /** The stored answers, dispute id to option id. */
    ImportDecisions importDecisions() const;
    /**
     * Baseline and answers in one read transaction of `context`, a connection of its own that
     * may live on another thread (SqliteDatabase::Mode::ReadBeside).
     */
    static ImportPlanInputs importPlanInputs(StoreContext &context);
    /**
     * Stores the choice under the key, or without a choice removes the key's decision, in one
     * commit that saves nothing when nothing changes. Refused with importNotAllowed outside
     * the stores that take imports.
     */
    void setImportDecision(const QString &key, const std::optional<QString> &choice);
    /**
     * Writes the plan in one commit after checking it still fits the store: refused before the
     * commit with importNotAllowed, importNothingToApply, importStoreContainsDemoData,
     * importPlanOutdated or importDuplicate. Sections of a client the trash hides or that is
     * gone are skipped, not counted.
     */
    ImportApplyResult applyImportPlan(const ImportPlan &plan);

    // Legacy backfill (CRMRepositoryLegacyBackfill.cpp)
    // Reads throw store errors and CRMError::corruptRecord; writes throw CRMError.

    /**
     * The stored import source rows with today's pets, visits, contacts and facts they name,
     * and the stored review decisions. Pets and visits the trash hides are left out.
     */
    LegacyBackfillInput legacyBackfillInput() const;
    /** The stored backfill review answers by decision key; unknown choices are left out. */
    QHash<QString, LegacyReviewChoice> legacyBackfillDecisions() const;
    /**
     * Stores the answer on this device only, or removes it without one. Throws
     * CRMError::legacyBackfillNotAllowed for a key outside the backfill before any commit.
     */
    void setLegacyBackfillDecision(const QString &key,
                                   const std::optional<LegacyReviewChoice> &choice);
    /**
     * Writes the facts in one commit with their creates queued, leaving out every fact whose id
     * exists already. Throws CRMError::notFound(pet) for a fact whose pet is gone and
     * recordDeleted(pet) for one the trash hides; nothing of the commit remains then.
     */
    LegacyBackfillApplyResult writeLegacyBackfillFacts(const QList<PlannedLegacyFact> &facts);

    // Booking intake (CRMRepositoryIntake.cpp)

    // Reads throw store errors and CRMError::corruptRecord(bookingIntake) for a damaged row.

    /**
     * Every booking with what the list shows beside it, newest start first. Kept per
     * revision; a row whose JSON columns cannot be read fails the whole overview.
     */
    IntakeOverview intakeOverview() const;
    /** The ids of the bookings with an outbox row in one of the states. */
    QSet<QUuid> queuedDecisionIntakeIDs(const QList<MutationState> &states) const;
    /** The species a booking names ("Hund", "cat", ...); unknown for any other text. */
    static std::optional<PetSpecies> species(const std::optional<QString> &fromBooking);
    /**
     * The booking taken over for the visit, or none; the trash is not consulted. Of several,
     * the newest start wins, then the higher booking number.
     */
    std::optional<BookingIntakeRecord> intakeItem(const QUuid &visitID) const;
    /** Client cards, then pet cards, then visit cards; hidden and missing candidates give none. */
    QList<IntakeCandidateCard> intakeCandidates(const BookingIntakeRecord &record) const;
    IntakeLinkedCards intakeLinkedCards(const BookingIntakeRecord &record) const;
    /**
     * Stores the decision on the booking and queues it as an update of "decision", in one
     * commit. Throws CRMError::notFound(bookingIntake) and, while an earlier decision of the
     * booking waits to be sent, DecisionStillTransferring.
     */
    void decideIntake(const QUuid &id, const IntakeDecision &decision);

    // Tags (CRMRepositoryTags.cpp)

    /** In definition order; deleted definitions are archived ones without scopes. */
    QList<TagDefinitionRecord> tagDefinitions(bool includeArchived, bool includeDeleted) const;
    /** In any state. */
    std::optional<TagDefinitionRecord> tagDefinition(const QUuid &id) const;
    /**
     * The first definition in definition order of exactly that kind whose name equals `name`
     * once case and whitespace are ignored; archived ones count, deleted ones never. Quick
     * tagging reuses the same one, so a sheet that shows it shows what will be given.
     */
    std::optional<TagDefinitionRecord> existingDefinition(const QString &name,
                                                          const TagKind &kind) const;
    /** The one order of definitions everywhere: true when a comes before b. */
    static bool definitionOrder(const TagDefinitionRecord &a, const TagDefinitionRecord &b);
    /**
     * The active tags of every card the trash does not hide, with every definition that is
     * not deleted. Kept between saves; a save makes it read the tag rows it changed, not all.
     */
    TagIndex tagIndex() const;
    /** The card's tags with the flags of its pet and client. */
    CardTags cardTags(const SectionOwner &owner) const;

    /**
     * Gives the definition to the card or takes it away, in one commit. Throws
     * CRMError::recordDeleted for a card in the trash, notFound for a missing definition or card
     * and tagInvalid for a definition that may not be given to the card.
     */
    SaveOutcome setTag(const QUuid &definitionID, const SectionOwner &owner, bool active);
    /**
     * Gives the card this standard colour marker in place of any other, or clears its markers
     * when absent, in one commit. A colour outside StandardColor::palette() is refused with
     * CRMError::tagInvalid before anything is read; a card in the trash with recordDeleted.
     */
    SaveOutcome setCardColor(const std::optional<TagColor> &color, const SectionOwner &owner);
    /**
     * Inside a running commit: switches the card's one assignment of the definition. Taking away
     * a tag the card does not have, or one of a deleted definition, changes nothing.
     */
    static SaveOutcome stageSetTag(const QUuid &definitionID, const SectionOwner &owner,
                                   bool active, const CommitContext &commit);
    /**
     * Inside a running commit: the colour's standard marker definition, created when missing,
     * made active again and widened to every card kind. A deleted one is refused.
     */
    static SaveOutcome stageStandardColor(const TagColor &color, const CommitContext &commit);
    /**
     * Creates a flag or group and gives it to the card in one commit, or gives the existing one
     * of that kind and name (existingDefinition()), made active again and widened to the card's
     * kind. A flag without name is named after its icon. Returns the definition the card got.
     * Refuses other kinds, a blank group name, a name over 80 characters and a colour outside
     * TagColor::palette() with CRMError::tagInvalid before anything is read; a card in the trash
     * with recordDeleted.
     */
    QUuid quickCreateTag(const TagKind &kind, const QString &name,
                         const std::optional<QString> &iconName,
                         const std::optional<TagColor> &color, const SectionOwner &owner);
    /**
     * The note of the tag on its card, trimmed, none when blank, merged against the note the
     * form loaded (`baseline`); absent and blank notes are the same note. Throws
     * CRMError::editConflict when the stored note changed meanwhile, notFound(tagAssignment),
     * and tagInvalid for a tag whose definition is deleted.
     */
    SaveOutcome updateTagNote(const QUuid &assignmentID, const std::optional<QString> &note,
                              const std::optional<QString> &baseline);

    // Tag definitions (CRMRepositoryTagDefinitions.cpp)

    /**
     * Writes what the form changed since it loaded `baseline` into name, colour, icon,
     * importance and scopes, unless someone else changed that field meanwhile
     * (CRMError::editConflict(tagDefinition), nothing saved). Stored scopes this version does
     * not know stay. Throws tagInvalid with the draft's issues before any commit, and for a
     * deleted definition; notFound(tagDefinition).
     */
    SaveOutcome updateTagDefinition(const QUuid &id, const TagDefinitionDraft &draft,
                                    const TagDefinitionDraft &baseline);
    /** Archiving leaves the definition on the cards that have it. Refuses a deleted one. */
    SaveOutcome setTagDefinitionArchived(const QUuid &id, bool archived);
    /**
     * Swaps the definition with the nearest one of its kind before or after it that the list
     * shows (archived ones only with `includeArchived`) and numbers the whole kind, archived
     * ones included, 1, 2, 3, ... in the new order. Unchanged when there is none to swap with.
     */
    SaveOutcome moveTagDefinition(const QUuid &id, TagMoveDirection direction,
                                  bool includeArchived);
    /**
     * Deletes the definition for good: archived without scopes, taken off every card outside
     * the trash. Refuses with CRMError::tagInvalid before anything is read what the gate does
     * not allow and the standard colours. Unchanged for one already deleted.
     */
    SaveOutcome deleteTagDefinition(const QUuid &id, const OrganisationDeletionGate &gate);

    // Organisation reset (CRMRepositoryOrganisationReset.cpp)

    /** The groups, flags, other colour markers and tags on cards that a reset would remove. */
    OrganisationResetPreview organisationResetPreview() const;
    /**
     * Takes every group, flag and colour marker off every card outside the trash and deletes
     * every group, flag and colour marker but the standard colours, in one commit. Returns what
     * it took off and deleted. Refuses what the gate does not allow before anything is read.
     */
    OrganisationResetPreview resetOrganisation(const OrganisationDeletionGate &gate);


Q_SIGNALS:
    /** After a commit that saved, once it has ended: a slot may start the next commit. */
    void revisionChanged(qint64 revision);
    /** The read that datasetAtHand() started has ended, kept or failed: ask again. */
    void datasetLoaded();

private:
    void runCommit(MutationOrigin origin, const std::function<void(const CommitContext &)> &body);
    /** Steps from the metadata row to the save; whether it saved. */
    bool commitSteps(StoreContext &context, MutationOrigin origin,
                     const std::function<void(const CommitContext &)> &body,
                     std::vector<std::function<void()>> &afterSave);
    [[noreturn]] void failCommit(StoreContext &context, const std::exception_ptr &error);

    // Clients: helpers


    // Pets: helpers


    // Visits: helpers

    /** The merge of an update inside its commit; `validate` off checks nothing of the draft. */
    SaveOutcome mergeVisit(const CommitContext &commit, const QUuid &id, const VisitDraft &draft,
                           const VisitDraft &baseline, bool validate);

    // Custom sections: helpers


    // Pet facts: helpers
    /** Writes the draft's day, note and value by the draft's kind into a new row. */
    static void apply(const PetFactDraft &draft, PetObservationMO &fact);
    /** The payload fields a correction changed, in a fixed order. */
    static QStringList changedFactFields(const PetObservationPayloadV5 &before,
                                         const PetObservationPayloadV5 &after);
    /** Bookkeeping and the outbox row of a changed fact; the names are listed sorted. */
    static void enqueueFactUpdate(PetObservationMO &fact, QStringList changed,
                                  const CommitContext &commit);

    // Dataset snapshot: helpers

    /** Outside a commit: what was read at this revision is still what the store holds. */
    bool storeIsClean() const;
    CRMDataset readDataset(KeptDataset &kept) const;
    /** The whole dataset read on a connection of its own, on the pool. */
    void loadDatasetBeside();
    bool m_loadingDataset = false;
    bool m_datasetLoadFailed = false;
    mutable RevisionCache<CRMDataset> m_datasetCache;
    std::unique_ptr<KeptDataset> m_keptDataset;
    mutable RevisionCache<DeletionIndex> m_deletionIndexCache;

    // Detail and list queries: helpers

    std::unique_ptr<KeptClientList> m_keptClientList;
    std::unique_ptr<KeptPetList> m_keptPetList;

    // Change history and pending mutations: helpers


    // Trash: helpers

    mutable RevisionCache<int> m_trashCountCache;

    // Booking intake: helpers

    IntakeOverview readIntakeOverview(KeptIntakes &kept) const;
    mutable RevisionCache<IntakeOverview> m_intakeOverviewCache;
    std::unique_ptr<KeptIntakes> m_keptIntakes;

    // Import records: helpers

    /** What the review list reads of the import records, kept between saves. */
    std::unique_ptr<KeptImportReview> m_keptImportReview;

    // Shop: helpers

    /** The shop reads kept until the change stamps of their entities move. */
    std::unique_ptr<KeptShop> m_keptShop;

    // Diagnostics: helpers

    /** Kept while no import source record or import batch changed. */
    mutable StampedValue<ImportDataOverview> m_importOverviewCache;
    /** Those of the import source records and import batches. */
    static std::vector<qint64> importDataOverviewStamps(const StoreContext &context);

    // Tags: helpers

    /** The definition rows as records in definition order; archived and deleted ones on request. */
    static QList<TagDefinitionRecord> readTagDefinitions(StoreContext &context,
                                                         bool includeArchived, bool includeDeleted);
    static std::optional<TagDefinitionRecord>
    findExistingDefinition(const QString &name, const TagKind &kind, StoreContext &context);
    /** The definition row; CRMError::notFound(tagDefinition) when there is none. */
    static TagDefinitionMO &requireTagDefinition(const QUuid &id, StoreContext &context);
    /** Throws CRMError::tagInvalid when the definition is deleted. */
    static void requireNotDeleted(const TagDefinitionRecord &definition);
    /** Throws CRMError::tagInvalid when the definition may not be newly given to the card. */
    static void requireAssignable(const TagDefinitionRecord &definition, const SectionOwner &owner);
    /** The bookkeeping of a changed tag row and its update listing `changed`. */
    static void enqueueDefinitionUpdate(TagDefinitionMO &definition, const QStringList &changed,
                                        const CommitContext &commit);
    static void enqueueDefinitionUpdate(TagAssignmentMO &assignment, const QStringList &changed,
                                        const CommitContext &commit);
    std::unique_ptr<KeptTagIndex> m_keptTagIndex;

    // Tag definitions: helpers

    /** Writes the draft's name, colour, icon, importance and scopes as a new row holds them. */
    static void apply(const TagDefinitionDraft &draft, TagDefinitionMO &definition);
    /** One past the highest position of any row of that kind text, deleted ones included. */
    static qint64 nextTagSortIndex(const QString &kind, StoreContext &context);
    /** Throws CRMError::tagInvalid with the gate's refusal. */
    static void requireDeletionAllowed(const OrganisationDeletionGate &gate);
    /**
     * Inside a running commit: takes the definition off every card `hidden` does not hold and
     * archives it without scopes; false when it was deleted already.
     */
    static bool stageDeletion(TagDefinitionMO &definition, const DeletionIndex &hidden,
                              const CommitContext &commit);
    /**
     * Inside a running commit: switches the assignments off, by id text, and queues each;
     * those on cards `hidden` holds stay on. How many it switched off.
     */
    static qint64 stageTagsOff(QList<TagAssignmentMO *> assignments, const DeletionIndex &hidden,
                               const CommitContext &commit);

    PersistenceController &m_persistence;
    std::shared_ptr<CommitHook> m_commitHook;
    Clock m_clock;
    qint64 m_revision = 0;
    bool m_committing = false;
    // The running commit's after-save list, for writers that build their own commit context.
    std::vector<std::function<void()>> *m_runningAfterSave = nullptr;
    bool m_nestedCommitRefused = false;
};

/*
 * Keeps the data a card shows around its own record and tells listeners by signals which part
 * changed. reload() is the centre: it gathers values and error texts in locals, has the subclass
 * read the record through readDetail(), stores the results with assign() and then emits a signal
 * for each block that moved. It runs from setShown() and from the repository's revisionChanged,
 * with m_shown and m_loadedRevision deciding whether a read is due. Deletion goes through
 * TrashDeletionFlow, whose request failures come back as deleteFailure().
 */
#include "features/shared/cards/CardModel.h"

#include "base/app/Logging.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/trash/TrashRootType.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shop/sales/RepositoryShopSalesPort.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/trash/TrashSyncState.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

const char *cardModelKindName(SectionOwner::Kind kind)
{
    switch (kind) {
    case SectionOwner::Kind::Pet:
        return "pet";
    case SectionOwner::Kind::Visit:
        return "visit";
    case SectionOwner::Kind::Client:
        break;
    }
    return "client";
}

TrashRootType cardModelTrashRoot(SectionOwner::Kind kind)
{
    switch (kind) {
    case SectionOwner::Kind::Pet:
        return TrashRootType::Pet;
    case SectionOwner::Kind::Visit:
        return TrashRootType::Visit;
    case SectionOwner::Kind::Client:
        break;
    }
    return TrashRootType::Client;
}

DetailRoute cardModelRoute(const SectionOwner &owner)
{
    switch (owner.kind()) {
    case SectionOwner::Kind::Pet:
        return DetailRoute::pet(owner.id());
    case SectionOwner::Kind::Visit:
        return DetailRoute::visit(owner.id());
    case SectionOwner::Kind::Client:
        break;
    }
    return DetailRoute::client(owner.id());
}

} // namespace

CardModel::CardModel(CRMRepository &repository, const TrashSyncState &sync,
                     const SectionOwner &owner, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_owner(owner),
      m_deletion(new TrashDeletionFlow(repository, sync, this)),
      m_sync(sync),
      m_shopSales(std::make_unique<RepositoryShopSalesPort>(repository, ShopGate()))
{
    m_deletion->setRequestFailureHandler([this](const QString &text) { setDeleteFailure(text); });
    connect(&repository, &CRMRepository::revisionChanged, this, &CardModel::revisionChanged);
}

// Defined here, where RepositoryShopSalesPort is a complete type; the header only forward-declares
// it, and the unique_ptr could not delete it there.
CardModel::~CardModel() = default;

ShopSalesPort &CardModel::shopSales() const
{
    return *m_shopSales;
}

QStringList CardModel::notices() const
{
    QStringList lines;
    for (const std::optional<QString> *line : {&m_tagMessage, &m_tagError, &m_summaryError, &m_importError}) {
        if (*line)
            lines.append(**line);
    }
    return lines + m_sideErrors;
}

void CardModel::setShown(bool shown)
{
    m_shown = shown;
    // An empty m_loadedRevision differs from every revision, so a card not yet read, or one whose
    // record read failed, is read on showing even without a new commit.
    if (shown && m_loadedRevision != m_repository.revision())
        reload();
}

void CardModel::revisionChanged()
{
    // A hidden card reads when it is shown again.
    if (m_shown)
        reload();
}

QString CardModel::readFailure(const char *what) const
{
    qCWarning(lcApp, "The %s card could not read %s", cardModelKindName(m_owner.kind()), what);
    return UserFacingMessage::text(std::current_exception());
}

void CardModel::reload()
{
    // Noted before the reads, as readInto() clears it when the record fails; set afterwards, it
    // would mark the failed read as done.
    m_loadedRevision = m_repository.revision();

    bool inTrash = false;
    try {
        inTrash = m_repository.deletionIndex().contains(m_owner);
    } catch (...) {
        // Only the not-found title depends on it; the card's own read reports the failure.
    }

    // Starts from the tags already shown, so a failed read assigns the same value again and no
    // tagsChanged() follows.
    CardTags tags = m_tags;
    std::optional<QString> tagError;
    try {
        tags = m_repository.cardTags(m_owner);
    } catch (...) {
        tagError = u"Markierungen konnten nicht geladen werden: "_s + readFailure("its tags");
    }

    // Unlike the tags, the overview starts empty: after a failed read the old one goes and only
    // the error line remains.
    std::optional<CardSummary> summary;
    std::optional<QString> summaryError;
    // A visit's card has no overview of visits.
    if (m_owner.kind() != SectionOwner::Kind::Visit) {
        try {
            summary = CardSummary::summary(m_repository.cardVisits(m_owner));
        } catch (...) {
            summaryError = u"Kurzüberblick konnte nicht geladen werden: "_s + readFailure("its visits");
        }
    }

    ShopCardPurchases shopPurchases;
    if (m_owner.kind() == SectionOwner::Kind::Client || m_owner.kind() == SectionOwner::Kind::Visit) {
        // Rebuilt on every reload, so the port follows the present environment and server
        // features. A client's id goes in as the first id argument, a visit's as the second; a pet
        // keeps the empty value.
        ShopGate gate;
        gate.environment = m_repository.persistence().environment();
        gate.serverFeatures = m_sync.serverFeatures();
        m_shopSales->setGate(gate);
        const bool isClient = m_owner.kind() == SectionOwner::Kind::Client;
        shopPurchases = ShopCardPurchases::load(*m_shopSales, isClient ? std::optional(m_owner.id()) : std::nullopt,
                                                isClient ? std::nullopt : std::optional(m_owner.id()));
    }

    QList<ImportSourceRecordSnapshot> importRecords;
    std::optional<QString> importError;
    try {
        const auto own = [this](SectionOwner::Kind kind) {
            return m_owner.kind() == kind ? std::optional(m_owner.id()) : std::nullopt;
        };
        // One of the three ids is set: a pet card passes none, its id, none.
        importRecords = m_repository.importSourceRecords(
            own(SectionOwner::Kind::Visit), own(SectionOwner::Kind::Pet), own(SectionOwner::Kind::Client));
    } catch (...) {
        importError = u"Importdaten konnten nicht geladen werden: "_s + readFailure("its import records");
    }

    // sideRead() appends to this list during readDetail(), so it must be empty before that call.
    m_freshSideErrors.clear();
    const bool stateMoved = readDetail();
    const bool trashMoved = assign(m_inTrash, inTrash);
    const bool tagsMoved = assign(m_tags, std::move(tags));
    const bool summaryMoved = assign(m_summary, std::move(summary));
    const bool importMoved = assign(m_importRecords, std::move(importRecords));
    const bool shopMoved = assign(m_shopPurchases, std::move(shopPurchases));
    bool noticesMoved = assign(m_tagError, std::move(tagError));
    // assign() stands left of the ||, since the short circuit would otherwise skip storing a value
    // once an earlier notice had moved.
    noticesMoved = assign(m_summaryError, std::move(summaryError)) || noticesMoved;
    noticesMoved = assign(m_importError, std::move(importError)) || noticesMoved;
    noticesMoved = assign(m_sideErrors, std::exchange(m_freshSideErrors, {})) || noticesMoved;
    // Signals start only after the fields above are stored, so a slot that reads several getters
    // gets values of one reload.
    if (stateMoved || trashMoved)
        Q_EMIT stateChanged();
    if (tagsMoved)
        Q_EMIT tagsChanged();
    if (summaryMoved)
        Q_EMIT summaryChanged();
    if (importMoved)
        Q_EMIT importRecordsChanged();
    if (shopMoved)
        Q_EMIT shopPurchasesChanged();
    announceDetail();
    if (noticesMoved)
        Q_EMIT noticesChanged();
}

void CardModel::removeFlag(const QUuid &definitionID, const SectionOwner &owner)
{
    std::optional<QString> message;
    try {
        m_repository.setTag(definitionID, owner, false);
    } catch (...) {
        message = UserFacingMessage::text(std::current_exception());
    }
    // Success passes an empty message and so clears the text of an earlier failed removal.
    if (assign(m_tagMessage, std::move(message)))
        Q_EMIT noticesChanged();
}

CardModel::DeleteLook CardModel::deleteLook() const
{
    const TrashDeletionFlow::EntryLook look = m_deletion->entryLook();
    return {look.enabled && isLoaded(), look.toolTip};
}

void CardModel::requestDeletion()
{
    m_deletion->requestDeletion(cardModelTrashRoot(m_owner.kind()), m_owner.id());
}

void CardModel::setDeleteFailure(const QString &text)
{
    // Emits even when the text is the same as before, so a second refused attempt is announced
    // again.
    m_deleteFailure = text;
    Q_EMIT deleteFailureChanged();
}

void CardModel::dismissDeleteFailure()
{
    if (std::exchange(m_deleteFailure, std::nullopt))
        Q_EMIT deleteFailureChanged();
}

void CardModel::leaveCard(MainNavigation *navigation) const
{
    if (!navigation)
        return;
    // A pushed card is popped first. With an empty path the selection is cleared only while it
    // still names this card, so a record chosen in the meantime stays selected.
    if (!navigation->detailPath().isEmpty())
        navigation->goBack();
    else if (navigation->selection() == cardModelRoute(m_owner))
        navigation->selectEntry(std::nullopt, true);
}

QString CardModel::editTitle()
{
    return u"Bearbeiten"_s;
}

#include "moc_CardModel.cpp"

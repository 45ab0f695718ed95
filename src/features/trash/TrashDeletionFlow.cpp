/*
 * Carries a deletion through two pieces of state, a pending request and a failure text, each
 * announced by its own signal. requestDeletion() fills the request, and confirm() or
 * dismissRequest() empties it again. Exceptions from the preview and the move are caught here and
 * become text through UserFacingMessage. Refusals and failed previews go through failRequest(),
 * which a handler can divert, while a failed move goes straight to fail().
 */
#include "features/trash/TrashDeletionFlow.h"

#include "domain/trash/TrashTexts.h"
#include "features/trash/CurrentTrashGate.h"
#include "features/trash/TrashSyncState.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

TrashDeletionFlow::TrashDeletionFlow(CRMRepository &repository, const TrashSyncState &sync,
                                     QObject *parent)
    : QObject(parent), m_repository(repository), m_sync(sync)
{
}

TrashDeletionFlow::EntryLook TrashDeletionFlow::entryLook() const
{
    if (const auto refusal = CurrentTrashGate::of(m_repository, m_sync).refusal())
        return {false, *refusal};
    return {true, u"In den Papierkorb legen ("_s + TrashTexts::restorable(m_sync.hasServer()) + u")"_s};
}

void TrashDeletionFlow::requestDeletion(TrashRootType root, const QUuid &id)
{
    // The menu may have been drawn before the server's features changed.
    if (const auto refusal = CurrentTrashGate::of(m_repository, m_sync).refusal()) {
        failRequest(UserFacingMessage::text(CRMError::trashNotAllowed(*refusal)));
        return;
    }
    std::optional<DeletionPreview> preview;
    try {
        preview = m_repository.deletionPreview(root, id);
    } catch (...) {
        failRequest(UserFacingMessage::text(std::current_exception()));
        return;
    }
    // Outside the try, so an exception from a slot of requestChanged is not reported as a failed
    // preview. The early returns above leave an earlier request pending.
    setRequest(DeletionRequest{std::move(*preview)});
}

QString TrashDeletionFlow::confirmationTitle() const
{
    return m_request ? m_request->preview.confirmationTitle() : u"Löschen?"_s;
}

QString TrashDeletionFlow::confirmationMessage() const
{
    return m_request ? m_request->preview.confirmationMessage(m_sync.hasServer()) : QString();
}

// Takes its argument by value: request() hands out a reference to the member that the first step
// empties, and the move and the signal still need the preview.
void TrashDeletionFlow::confirm(DeletionRequest request)
{
    // The question is gone before anything is written.
    setRequest(std::nullopt);
    try {
        m_repository.moveToTrash(request.preview.root, request.preview.rootID,
                                 CurrentTrashGate::of(m_repository, m_sync));
    } catch (...) {
        fail(UserFacingMessage::text(std::current_exception()));
        return;
    }
    Q_EMIT deleted(request.preview);
}

void TrashDeletionFlow::dismissRequest()
{
    setRequest(std::nullopt);
}

void TrashDeletionFlow::dismissFailure()
{
    if (!m_failure)
        return;
    m_failure.reset();
    Q_EMIT failureChanged();
}

QString TrashDeletionFlow::confirmButtonText()
{
    return u"In den Papierkorb legen"_s;
}

QString TrashDeletionFlow::cancelButtonText()
{
    return u"Abbrechen"_s;
}

QString TrashDeletionFlow::failureTitle()
{
    return u"Nicht gelöscht"_s;
}

void TrashDeletionFlow::setRequest(std::optional<DeletionRequest> request)
{
    // An equal request raises no signal, so dismissing with nothing pending is silent and a
    // question already shown is not asked again.
    if (m_request == request)
        return;
    m_request = std::move(request);
    Q_EMIT requestChanged();
}

void TrashDeletionFlow::fail(const QString &text)
{
    // Signals even when the text is unchanged, so the same error twice is announced twice.
    m_failure = text;
    Q_EMIT failureChanged();
}

void TrashDeletionFlow::failRequest(const QString &text)
{
    if (m_requestFailure)
        m_requestFailure(text);
    else
        fail(text);
}

#include "moc_TrashDeletionFlow.cpp"

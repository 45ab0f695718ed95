/*
 * Reads one pet's facts, keeps either the summary or the error text, and passes writes on by fact
 * id. A new revision while shown, or being shown with an outdated key, leads to reload(), which
 * stores the result, has the derived model make its views and then emits changed().
 */
#include "features/pets/PetFactsFeed.h"

#include "base/app/Logging.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

PetFactsFeed::PetFactsFeed(CRMRepository &repository, const QUuid &petID, QObject *parent)
    : QObject(parent), m_repository(repository), m_petID(petID)
{
    connect(&repository, &CRMRepository::revisionChanged, this, [this] {
        // A hidden screen reads when it is shown again.
        if (m_shown)
            reload();
    });
}

PetFactsFeed::~PetFactsFeed() = default;

void PetFactsFeed::setShown(bool shown)
{
    m_shown = shown;
    // The key is empty before the first read and after a failed one, so in both cases showing the
    // screen reads again.
    if (shown && m_loaded != ReloadKey{m_repository.revision(), {}, m_petID})
        reload();
}

void PetFactsFeed::reload()
{
    // Taken before the read, so a revision that moves on meanwhile leaves the stored key outdated.
    const ReloadKey key{m_repository.revision(), {}, m_petID};
    try {
        m_summary = m_repository.petFacts(m_petID);
        m_loadError.reset();
        m_loaded = key;
    } catch (...) {
        qCWarning(lcApp, "The facts of a pet could not be read");
        // No facts shown rather than the old ones, and never as if none were recorded.
        m_summary = {};
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_loaded.reset();
    }
    makeViews();
    Q_EMIT changed();
}

void PetFactsFeed::accept(const QUuid &factID)
{
    write([&] { m_repository.acceptProposedFact(factID); });
}

void PetFactsFeed::setStatus(const QUuid &factID, const PetFactStatus &status)
{
    write([&] { m_repository.setFactStatus(factID, status); });
}

void PetFactsFeed::appendToPetNote(const QUuid &factID)
{
    write([&] { m_repository.appendFactToPetNote(factID); });
}

void PetFactsFeed::write(const std::function<void()> &operation)
{
    std::optional<QString> message;
    try {
        operation();
    } catch (...) {
        message = UserFacingMessage::text(std::current_exception());
    }
    // Two successes in a row, or the same error twice, emit nothing; the first success after a
    // failure clears the text and does.
    if (message == m_message)
        return;
    m_message = std::move(message);
    Q_EMIT changed();
}

#include "moc_PetFactsFeed.cpp"

/*
 * Leads the user from a typed invitation code to a paired and reopened store. A check parses the
 * code and keeps the invitation, which unlocks pairing; the pairing answers through a callback,
 * and success goes straight on to reopening the store. Whether the reopened store has a sync
 * engine decides between connected and awaiting another reopening. Failures end up as a message
 * text, and views follow through changed().
 */
#include "features/sync/PairingScreenModel.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/stores/PersistenceController.h"
#include "engine/SyncPhase.h"
#include "engine/client/SyncClientError.h"
#include "engine/client/SyncEndpoint.h"
#include "sync/enrollment/VelmoEnrollmentError.h"

using namespace Qt::StringLiterals;

namespace {

// Ends the message of every reopening that brought no engine, after the reason if there is one.
const QString pairingModelStoredText =
    u"Die Verbindung ist gespeichert und wird aktiv, sobald die Datenbank erneut geöffnet wird."_s;

} // namespace

// The dependency set must already be owned by a shared_ptr, otherwise shared_from_this() throws.
// Sharing it keeps the set alive while this screen exists, even after the session has moved on to
// another one. The session itself is only observed.
PairingScreenModel::PairingScreenModel(AppDependencies &dependencies, AppSession *session,
                                       QObject *parent)
    : QObject(parent), m_dependencies(dependencies.shared_from_this()), m_session(session)
{
}

PairingScreenModel::~PairingScreenModel() = default;

void PairingScreenModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

bool PairingScreenModel::canCheck() const
{
    // Blanks count: the parser then says what is wrong with them.
    return !m_code.isEmpty() && !m_isWorking;
}

bool PairingScreenModel::canConnect() const
{
    return m_invitation && !m_isWorking;
}

bool PairingScreenModel::canReopen() const
{
    return awaitsReopen() && m_session && !m_isWorking;
}

QList<PairingScreenModel::Row> PairingScreenModel::invitationRows() const
{
    if (!m_invitation)
        return {};
    const VelmoEnrollment &enrollment = m_invitation->enrollment;
    // Any environment other than exactly "test" is labelled "Produktiv".
    return {
        {u"Salon"_s, enrollment.salonName},
        {u"Server"_s, serverText(enrollment)},
        {u"Umgebung"_s, enrollment.environment == u"test"_s ? u"TEST (nur Testdaten)"_s : u"Produktiv"_s},
        {u"Schlüssel"_s, enrollment.fingerprintShort() + u" …"_s},
        {u"Dieses Gerät"_s, enrollment.deviceLabel},
        {u"Gültig bis"_s, TimestampFormatting::display(m_invitation->expiresAt)},
    };
}

QString PairingScreenModel::pairedTitle() const
{
    if (!m_paired)
        return {};
    if (m_connected)
        return u"Verbunden mit "_s + m_paired->salonName + u'.';
    return u"Einladung von "_s + m_paired->salonName + u" eingelöst."_s;
}

QString PairingScreenModel::pairedSymbol() const
{
    return m_connected ? u"checkmark.circle"_s : u"clock"_s;
}

QString PairingScreenModel::pairedServer() const
{
    return m_paired ? serverText(*m_paired) : QString();
}

void PairingScreenModel::setCode(const QString &text)
{
    // Setting the same text again must not discard an invitation that was already accepted.
    if (text == m_code)
        return;
    m_code = text;
    m_invitation.reset();
    m_message.reset();
    Q_EMIT changed();
}

// Runs synchronously. The invitation is stored only after it has been parsed and matched to the
// environment of the open store; a mismatch is thrown so that it takes the same path to a message
// as a parse error. A failed check also drops an earlier invitation, which disables connecting.
void PairingScreenModel::check()
{
    if (!canCheck())
        return;
    try {
        VelmoInvitation invitation = VelmoInvitation::parse(m_code, now());
        if (!invitation.enrollment.belongsTo(m_dependencies->persistence().environment()))
            throw VelmoEnrollmentError(VelmoEnrollmentError::Kind::EnvironmentMismatch);
        m_invitation = std::move(invitation);
        m_message.reset();
    } catch (...) {
        m_invitation.reset();
        m_message = UserFacingMessage::text(std::current_exception());
    }
    Q_EMIT changed();
}

void PairingScreenModel::pair()
{
    if (!canConnect())
        return;
    // Set before the request so that canCheck(), canConnect() and canReopen() refuse a second
    // action until finishPairing() clears it.
    m_isWorking = true;
    Q_EMIT changed();
    // Edits made meanwhile do not change this attempt.
    m_dependencies->pair(m_code, now(), [model = QPointer(this)](VelmoPairing::Result result) {
        if (model)
            model->finishPairing(std::move(result));
    });
}

void PairingScreenModel::reopen()
{
    if (!canReopen())
        return;
    reopenStore();
}

// On success the code and invitation are cleared and reopenStore() sends the signal, hence the
// early return. On failure both stay as they are, so an unedited code can be tried again without a
// new check.
void PairingScreenModel::finishPairing(VelmoPairing::Result result)
{
    m_isWorking = false;
    if (auto *enrollment = std::get_if<VelmoEnrollment>(&result)) {
        m_paired = std::move(*enrollment);
        m_code.clear();
        m_invitation.reset();
        m_message.reset();
        reopenStore();
        return;
    }
    m_message = failureText(std::get<std::exception_ptr>(result));
    Q_EMIT changed();
}

void PairingScreenModel::reopenStore()
{
    // The reopening rebuilds the windows, which may take this screen with them.
    const QPointer<PairingScreenModel> alive(this);
    std::optional<QString> refusal;
    bool connected = false;
    // The local pointer is used after the reopening because this object, and m_session with it,
    // may be gone by then. For the same reason the results are collected in local variables and
    // members are written only after the check of alive.
    if (AppSession *session = m_session) {
        try {
            session->reopenCurrentStore();
            const std::shared_ptr<AppDependencies> reopened = session->state().dependencies();
            connected = reopened && reopened->syncEngine();
        } catch (...) {
            refusal = UserFacingMessage::text(std::current_exception());
        }
    }
    if (!alive)
        return;
    m_connected = connected;
    if (connected)
        m_message.reset();
    else
        m_message = refusal ? *refusal + u' ' + pairingModelStoredText : pairingModelStoredText;
    Q_EMIT changed();
}

QDateTime PairingScreenModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

QString PairingScreenModel::serverText(const VelmoEnrollment &enrollment)
{
    return SyncEndpoint::fromEnrollment(enrollment).originString();
}

// Rethrows the stored exception to sort it by type, so the pointer must not be null. A refused
// server trust is told in its own words; other client errors are wrapped in the sentence that
// nothing was saved, and everything else gets the general user text.
QString PairingScreenModel::failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncClientError &clientError) {
        if (clientError.kind() == SyncClientError::Kind::serverTrustRefused)
            return SyncPhase::forClientError(clientError).germanText();
        return u"Der Server ist nicht erreichbar oder hat unerwartet geantwortet ("_s
            + SyncPhase::forClientError(clientError).germanText() + u"). Es wurde nichts gespeichert."_s;
    } catch (...) {
        return UserFacingMessage::text(std::current_exception());
    }
}

#include "moc_PairingScreenModel.cpp"

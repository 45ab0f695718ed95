/*
 * Supplies the texts, rows and button states of the sync settings page. Nearly all of it is read
 * from the engine on each call, so nothing has to be kept in step; the model itself stores only
 * the token being typed, the replacing and saving flags and two messages. Its changed() signal,
 * sent for its own state and passed on from the engine and the session, tells the view to read
 * everything again. Saving a token runs from saveToken() through the engine to tokenSaved(), which
 * starts a connection check on success.
 */
#include "features/sync/SyncSettingsModel.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/session/AppSession.h"
#include "features/sync/StoreProfileLabel.h"
#include "features/sync/SyncPhaseStatus.h"
#include "persistence/errors/UserFacingMessage.h"
#include "engine/SyncEngine.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/ledger/SyncCounts.h"
#include "engine/ledger/SyncIdentity.h"
#include "engine/tokens/DeviceTokenError.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {

// Compared exactly, including case. With any other environment name the page uses the wording of
// the production server.
const QString syncSettingsTestEnvironment = u"test"_s;

// Throws the stored exception again to sort it by type. The pointer must not be null, since
// rethrowing a null one is undefined; tokenSaved() calls this only with an error.
QString syncSettingsTokenMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DeviceTokenError &tokenError) {
        if (tokenError.kind() == DeviceTokenError::Kind::MalformedToken)
            return u"Der Gerätezugang hat nicht das erwartete Format (43 Zeichen)."_s;
        return UserFacingMessage::text(tokenError);
    } catch (...) {
        return UserFacingMessage::text(std::current_exception());
    }
}

} // namespace

SyncSettingsModel::SyncSettingsModel(SyncEngine &engine, AppSession *session, QObject *parent)
    : QObject(parent), m_engine(engine), m_session(session)
{
    connect(&m_engine, &SyncEngine::changed, this, &SyncSettingsModel::changed);
    // Without a session there is no selection to follow, and serverRows() leaves out the profile
    // row.
    if (m_session)
        connect(m_session, &AppSession::selectionChanged, this, &SyncSettingsModel::changed);
}

SyncSettingsModel::~SyncSettingsModel() = default;

bool SyncSettingsModel::isTestServer() const
{
    return m_engine.endpoint().serverEnvironment == syncSettingsTestEnvironment;
}

QString SyncSettingsModel::testLabel()
{
    return u"Synchronisation TEST – nur Testdaten"_s;
}

QString SyncSettingsModel::statusText() const
{
    return m_engine.phase().germanText();
}

QString SyncSettingsModel::restoreNotice() const
{
    return restoreNotice(m_engine.restoresUndone());
}

// One restore has its own sentence because verb and noun change in German; 3 gives "Der Server hat
// 3 Wiederherstellungen …". Zero gives an empty text.
QString SyncSettingsModel::restoreNotice(int undone)
{
    if (undone == 1)
        return u"Der Server hat eine Wiederherstellung aus dem Papierkorb nicht übernommen; der Eintrag liegt wieder im Papierkorb."_s;
    if (undone > 1)
        return u"Der Server hat %1 Wiederherstellungen aus dem Papierkorb nicht übernommen; die Einträge liegen wieder im Papierkorb."_s
            .arg(undone);
    return QString();
}

QString SyncSettingsModel::statusSymbol() const
{
    return SyncPhaseStatus::statusSymbol(m_engine.phase());
}

StatusTone SyncSettingsModel::statusTone() const
{
    return SyncPhaseStatus::statusTone(m_engine.phase());
}

QList<SyncSettingsModel::Row> SyncSettingsModel::countRows() const
{
    return countRows(m_engine.counts());
}

// The first three rows are present even at zero. The row for parked events appears from 1 on, and
// the shop rows follow in the order the counters deliver them, so the number of rows can change
// between two calls.
QList<SyncSettingsModel::Row> SyncSettingsModel::countRows(const SyncCounts &counts)
{
    QList<Row> rows{
        {u"Ausstehende Änderungen"_s, QString::number(counts.pending)},
        {u"Fehlerhafte Änderungen"_s, QString::number(counts.failed)},
        {u"Offene Konflikte"_s, QString::number(counts.conflicts)},
    };
    if (counts.parkedEvents >= 1)
        rows.append({u"Nicht anwendbare Server-Ereignisse"_s, QString::number(counts.parkedEvents)});
    for (const ExcludedShopRow &shop : counts.excludedShopRows())
        rows.append({shop.label, QString::number(shop.value)});
    return rows;
}

bool SyncSettingsModel::showsConflictsButton() const
{
    return m_engine.counts().conflicts >= 1;
}

bool SyncSettingsModel::showsFailedChangesButton() const
{
    // Their sheet is the only place where they can be sent again or let go.
    return m_engine.counts().failed >= 1;
}

bool SyncSettingsModel::canRun() const
{
    return !m_engine.isRunning() && m_engine.isConfigured();
}

QString SyncSettingsModel::serverHeader() const
{
    return isTestServer() ? u"TEST-Server und Gerät"_s : u"Produktivserver und Gerät"_s;
}

QList<SyncSettingsModel::Row> SyncSettingsModel::serverRows() const
{
    QList<Row> rows;
    // The profile is shown for a test server only, and only if there is a session to ask for the
    // selection.
    if (isTestServer() && m_session)
        rows.append({u"Profil"_s, StoreProfileLabel::text(m_session->selection())});
    rows.append(endpointRows(m_engine.endpoint()));
    rows.append(identityRows(m_engine.identity()));
    return rows;
}

// Before enrollment only the host is known, so there is one row. Afterwards the salon, the full
// origin and the shortened key fingerprint are shown, the ellipsis marking that it is cut.
QList<SyncSettingsModel::Row> SyncSettingsModel::endpointRows(const SyncEndpoint &endpoint)
{
    if (!endpoint.enrollment)
        return {{u"Server"_s, endpoint.host}};
    return {
        {u"Salon"_s, endpoint.enrollment->salonName},
        {u"Server"_s, endpoint.originString()},
        {u"Schlüssel des Servers"_s, endpoint.enrollment->fingerprintShort() + u" …"_s},
    };
}

QList<SyncSettingsModel::Row> SyncSettingsModel::identityRows(const std::optional<SyncIdentity> &identity)
{
    if (!identity)
        return {};
    // The ID is shortened for display: a store ID starting with "3f2a91c0" is shown as "3F2A".
    const QString storeID = identity->localStoreID.toString(QUuid::WithoutBraces).toUpper();
    return {
        {u"Gerät"_s, identity->deviceLabel.value_or(u"noch nicht verbunden"_s)},
        {u"Lokale Datenbank-ID"_s, storeID.left(4)},
        {u"Letzter vollständiger Abgleich"_s,
         identity->lastCompletedSyncAt ? TimestampFormatting::display(*identity->lastCompletedSyncAt)
                                       : u"noch keiner"_s},
    };
}

// The engine's configuration comes first: without a stored token the state is Entry, even if
// m_replacesToken is still set.
SyncSettingsModel::TokenState SyncSettingsModel::tokenState() const
{
    if (!m_engine.isConfigured())
        return TokenState::Entry;
    return m_replacesToken ? TokenState::Replacing : TokenState::Stored;
}

void SyncSettingsModel::setTokenText(const QString &text)
{
    // Only a real change is announced, because each changed() makes the view read the whole model
    // again.
    if (text == m_tokenText)
        return;
    m_tokenText = text;
    Q_EMIT changed();
}

QString SyncSettingsModel::saveButtonText() const
{
    return m_engine.isConfigured() ? u"Gerätezugang ersetzen"_s : u"Gerätezugang speichern"_s;
}

bool SyncSettingsModel::canSaveToken() const
{
    return !m_tokenText.isEmpty() && !m_saving;
}

void SyncSettingsModel::setProvisioningProblem(const QString &text)
{
    if (text == m_provisioningProblem)
        return;
    m_provisioningProblem = text;
    Q_EMIT changed();
}

QString SyncSettingsModel::footer() const
{
    const QString rule = isTestServer()
        ? u"Nur der TEST-Server ist erlaubt."_s
        : u"Nur der Produktivserver ist erlaubt. Nach dem Speichern wird automatisch abgeglichen, "
          u"wenn der Server erreichbar ist; ohne Verbindung bleibt alles lokal gespeichert."_s;
    return rule
        + u" Der Gerätezugang wird im Schlüsselbund dieses Geräts gespeichert (nicht in einer "
          u"Datei). Bei geschlossener App findet kein Abgleich statt. „Synchronisiert“ bedeutet: "
          u"alle lokalen Änderungen wurden bestätigt und alle Server-Änderungen bis zum Zeitpunkt "
          u"des Abgleichs empfangen – spätere Änderungen anderer Geräte kommen beim nächsten "
          u"Abgleich."_s;
}

void SyncSettingsModel::startReplacing()
{
    if (m_replacesToken)
        return;
    m_replacesToken = true;
    Q_EMIT changed();
}

// Drops the typed token as well, so it does not linger in memory or reappear at the next
// replacement. An earlier message stays.
void SyncSettingsModel::cancelReplacing()
{
    m_tokenText.clear();
    m_replacesToken = false;
    Q_EMIT changed();
}

void SyncSettingsModel::saveToken()
{
    // The Enter key in the field gets here without passing the button, so its disabled state alone
    // would not stop an empty or second save.
    if (!canSaveToken())
        return;
    m_saving = true;
    Q_EMIT changed();
    // The answer can arrive after the page was closed and the model deleted with it; the QPointer
    // then drops it.
    m_engine.configure(m_tokenText, [model = QPointer(this)](std::exception_ptr error) {
        if (model)
            model->tokenSaved(error);
    });
}

void SyncSettingsModel::tokenSaved(std::exception_ptr error)
{
    m_saving = false;
    if (error) {
        // After a failure the typed text and the replacing state are kept, so that the user can
        // correct the entry and save again.
        m_message = syncSettingsTokenMessage(error);
    } else {
        m_tokenText.clear();
        m_replacesToken = false;
        m_message = u"Gerätezugang gespeichert."_s;
    }
    // Sent before the check starts, so that the view already shows the outcome when the engine
    // begins to report its phases.
    Q_EMIT changed();
    if (!error)
        checkConnection();
}

void SyncSettingsModel::checkConnection()
{
    // Differs from syncNow() only in the first argument. The view disables both buttons through
    // canRun(), but this call is also made by tokenSaved(), without that test.
    m_engine.run(true, false);
}

void SyncSettingsModel::syncNow()
{
    m_engine.run(false, false);
}

void SyncSettingsModel::showConflicts()
{
    Q_EMIT conflictsRequested();
}

void SyncSettingsModel::showFailedChanges()
{
    Q_EMIT failedChangesRequested();
}

void SyncSettingsModel::shown()
{
    // Asks for fresh counters; the rows and buttons that depend on them follow through the
    // engine's changed signal.
    m_engine.refreshCounts();
}

#include "moc_SyncSettingsModel.cpp"

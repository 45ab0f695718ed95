/*
 * Turns the engine's endpoint, phase and counts and the session's selection into the texts, symbol
 * names and tones of the sidebar's sync block. Nothing is cached: changed() carries no data and
 * only tells the view to ask again. The sentence for screen readers is put together from the same
 * getters as the visible lines, so the two cannot drift apart.
 */
#include "features/sync/SyncTestBadgeModel.h"

#include "features/session/AppSession.h"
#include "features/sync/StoreProfileLabel.h"
#include "engine/SyncEngine.h"
#include "engine/ledger/SyncCounts.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

SyncTestBadgeModel::SyncTestBadgeModel(SyncEngine &engine, AppSession *session, QObject *parent)
    : QObject(parent), m_engine(engine), m_session(session)
{
    // Signal to signal: changes of the engine and of the selection are passed on without telling
    // them apart.
    connect(&engine, &SyncEngine::changed, this, &SyncTestBadgeModel::changed);
    if (session)
        connect(session, &AppSession::selectionChanged, this, &SyncTestBadgeModel::changed);
}

bool SyncTestBadgeModel::isTestServer() const
{
    // An exact comparison: every other environment value is shown as the productive server.
    return m_engine.endpoint().serverEnvironment == u"test";
}

SyncTestBadgeModel::Line SyncTestBadgeModel::serverLine() const
{
    if (isTestServer())
        return {u"Synchronisation TEST – nur Testdaten"_s, u"testtube.2"_s, Tone::Purple};
    return {u"Produktiv – Synchronisation"_s, u"externaldrive.connected.to.line.below"_s, Tone::Default};
}

std::optional<QString> SyncTestBadgeModel::profileText() const
{
    // m_session is a guarded pointer, so this covers a session that was never given and one
    // destroyed since.
    if (!isTestServer() || !m_session)
        return std::nullopt;
    return StoreProfileLabel::text(m_session->selection());
}

SyncTestBadgeModel::Line SyncTestBadgeModel::phaseLine() const
{
    return {m_engine.phase().germanText(), m_engine.phase().systemImage(), Tone::Secondary};
}

std::optional<SyncTestBadgeModel::Line> SyncTestBadgeModel::failedLine() const
{
    // A failed change never goes by itself; said once, when the phase does not name it already.
    const int failed = m_engine.counts().failed;
    const SyncPhase &phase = m_engine.phase();
    // With 3 failed changes and an Incomplete phase whose count is 3 the line is left out; with an
    // Incomplete phase of count 0, or any other phase, it reports the 3.
    if (failed < 1 || (phase.kind() == SyncPhase::Kind::Incomplete && phase.count() > 0))
        return std::nullopt;
    return Line{QString::number(failed)
                    + u" fehlerhafte Änderung(en) – Einstellungen › Synchronisation"_s,
                u"exclamationmark.triangle"_s, Tone::Warning};
}

QString SyncTestBadgeModel::statusAccessibleText() const
{
    QStringList parts{serverLine().text};
    if (const std::optional<QString> profile = profileText())
        parts.append(*profile);
    parts.append(phaseLine().text);
    if (const std::optional<Line> failed = failedLine())
        parts.append(failed->text);
    return parts.join(u", "_s);
}

QString SyncTestBadgeModel::buttonLabel() const
{
    return m_engine.isRunning() ? u"Synchronisiere …"_s : u"Jetzt synchronisieren"_s;
}

bool SyncTestBadgeModel::isButtonEnabled() const
{
    return m_engine.isConfigured() && !m_engine.isRunning();
}

QString SyncTestBadgeModel::buttonHelpText()
{
    return u"Änderungen jetzt mit dem Server abgleichen"_s;
}

void SyncTestBadgeModel::synchronizeNow()
{
    // The button is disabled then; a late key press must not start a pass either.
    if (!isButtonEnabled())
        return;
    m_engine.run(false, false);
}

#include "moc_SyncTestBadgeModel.cpp"

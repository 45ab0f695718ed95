/*
 * Turns the sync engine's state into the two lines of a settings card, a status line for the phase
 * and a muted line for the device and its counts. The constructor builds both widgets, subscribes
 * to the engine and fills them once. Each refresh reads phase, identity and counts anew through
 * the engine reference, so nothing is cached here but the shown text.
 */
#include "features/settings/SyncSummary.h"

#include "features/settings/SettingsCardLabel.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/sync/LineLimitedLabel.h"
#include "features/sync/SyncPhaseStatus.h"
#include "engine/SyncEngine.h"
#include "engine/SyncPhase.h"
#include "engine/ledger/SyncCounts.h"
#include "engine/ledger/SyncIdentity.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

SyncSummary::SyncSummary(SyncEngine &engine, QWidget *parent)
    : SettingsSummaryView(parent), m_engine(engine)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(2);
    m_status = new StatusLine(QString(), QString(), StatusTone::Neutral, this);
    column->addWidget(m_status);
    m_device = new LineLimitedLabel(SettingsCardLabel::summaryLines, this);
    // The role, not a colour: it follows a change of appearance.
    m_device->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_device);
    connect(&engine, &SyncEngine::changed, this, &SyncSummary::update);
    // The signal reports only later changes, so the first fill happens here, once both widgets
    // exist.
    update();
}

SettingsSummary SyncSummary::status(const SyncPhase &phase)
{
    return SettingsSummary::status(SyncPhaseStatus::shortGermanText(phase),
                                   SyncPhaseStatus::statusSymbol(phase),
                                   SyncPhaseStatus::statusTone(phase));
}

QString SyncSummary::deviceLine(const std::optional<SyncIdentity> &identity, const SyncCounts &counts)
{
    // No identity and an identity without a label give the same placeholder. With no identity and
    // counts of 2, 0 and 1 the line reads "Gerät: noch nicht verbunden · 2 ausstehend · 0
    // fehlerhaft · 1 Konflikt(e)".
    const QString device = identity && identity->deviceLabel ? *identity->deviceLabel
                                                              : u"noch nicht verbunden"_s;
    // Three bare numbers in a row say nothing about which is which.
    return u"Gerät: "_s + device + u" · "_s + QString::number(counts.pending) + u" ausstehend · "_s
        + QString::number(counts.failed) + u" fehlerhaft · "_s + QString::number(counts.conflicts)
        + u" Konflikt(e)"_s;
}

QString SyncSummary::deviceText() const
{
    return m_device->fullText();
}

QString SyncSummary::summaryText() const
{
    return m_status->text() + u'\n' + deviceText();
}

void SyncSummary::update()
{
    // Taken before the setters run, so the comparison below sees the old wording. A change of
    // symbol or tone alone emits nothing.
    const QString before = summaryText();
    const SettingsSummary phase = status(m_engine.phase());
    // The tone can be dereferenced unchecked because status() builds its result through
    // SettingsSummary::status(), which sets it.
    m_status->setStatus(phase.text, phase.symbol, *phase.tone);
    m_device->setFullText(deviceLine(m_engine.identity(), m_engine.counts()));
    if (summaryText() != before)
        Q_EMIT summaryChanged();
}

#include "moc_SyncSummary.cpp"

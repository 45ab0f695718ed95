#pragma once

#include "features/settings/SettingsSummary.h"
#include "features/settings/SettingsSummaryView.h"

#include <optional>

class LineLimitedLabel;
class StatusLine;
class SyncEngine;
class SyncPhase;
struct SyncCounts;
struct SyncIdentity;

/**
 * The summary of the card "Synchronisation": the phase as a status line above the device and
 * the pending / failed / conflict counts. Follows the engine.
 */
class SyncSummary : public SettingsSummaryView
{
    Q_OBJECT

public:
    explicit SyncSummary(SyncEngine &engine, QWidget *parent = nullptr);

    static SettingsSummary status(const SyncPhase &phase);
    /** "Gerät: <label> · <n> ausstehend · <n> fehlerhaft · <n> Konflikt(e)". */
    static QString deviceLine(const std::optional<SyncIdentity> &identity, const SyncCounts &counts);

    StatusLine &statusLine() const { return *m_status; }
    QString deviceText() const;
    QString summaryText() const override;

private:
    void update();

    SyncEngine &m_engine;
    StatusLine *m_status;
    LineLimitedLabel *m_device;
};

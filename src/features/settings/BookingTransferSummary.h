#pragma once

#include "features/settings/SettingsSummary.h"
#include "features/settings/SettingsSummaryView.h"

#include <QtCore/QSet>

#include <optional>

class LineLimitedLabel;
class StatusLine;
class SyncEngine;
struct BookingHealth;

/**
 * The summary of the card "Terminübernahme": what the server's last session said of its
 * booking takeover. Follows the engine.
 */
class BookingTransferSummary : public SettingsSummaryView
{
    Q_OBJECT

public:
    struct Content
    {
        /** A plain text while nothing is reported; the mode and level as a status line otherwise. */
        SettingsSummary first;
        /** "Letzter Lauf: …" under the status line; empty under a plain text. */
        QString lastRun;

        friend bool operator==(const Content &, const Content &) = default;
    };

    explicit BookingTransferSummary(SyncEngine &engine, QWidget *parent = nullptr);

    /** The first case that holds: no session yet, no takeover offered, none set up, the report. */
    static Content content(std::optional<int> protocolVersion, const QSet<QString> &features,
                           const std::optional<BookingHealth> &health, bool sessionLost = false);

    const Content &content() const { return m_content; }
    QString summaryText() const override;

private:
    void update();

    SyncEngine &m_engine;
    Content m_content;
    LineLimitedLabel *m_text;
    StatusLine *m_status;
    LineLimitedLabel *m_lastRun;
};

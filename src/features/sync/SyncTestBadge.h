#pragma once

#include "features/sync/SyncTestBadgeModel.h"

#include <QtWidgets/QWidget>

class AppSession;
class LineLimitedLabel;
class QLabel;
class QuickSyncButton;
class SymbolLabel;
class SyncEngine;

/**
 * The foot of the sidebar while the store syncs: the quick-sync button, then which server the
 * store talks to (on the test server with the open profile), what the engine is doing and how
 * many changes failed.
 */
class SyncTestBadge : public QWidget
{
    Q_OBJECT

public:
    /** `engine` must outlive the badge; `session` may be null. */
    SyncTestBadge(SyncEngine &engine, AppSession *session, QWidget *parent = nullptr);

    const SyncTestBadgeModel &model() const { return m_model; }
    QuickSyncButton *button() const { return m_button; }
    QWidget *statusBlock() const { return m_status; }
    QLabel *serverText() const { return m_serverText; }
    QLabel *profileText() const { return m_profileText; }
    LineLimitedLabel *phaseText() const { return m_phaseText; }
    /** Hidden while no change failed. */
    LineLimitedLabel *failedText() const { return m_failedText; }

    /** A line's colour, readable on the sidebar of the palette. */
    static QColor lineColor(SyncTestBadgeModel::Tone tone, const QPalette &palette);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void paintLines();

    SyncTestBadgeModel m_model;
    QuickSyncButton *m_button;
    QWidget *m_status;
    SymbolLabel *m_serverSymbol;
    QLabel *m_serverText;
    QLabel *m_profileText;
    SymbolLabel *m_phaseSymbol;
    LineLimitedLabel *m_phaseText;
    SymbolLabel *m_failedSymbol;
    LineLimitedLabel *m_failedText;
};

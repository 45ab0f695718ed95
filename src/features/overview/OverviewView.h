#pragma once

#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QScrollArea>

class AdaptiveGrid;
class LoadStatePlaceholder;
class BrandPanel;
class CRMRepository;
class DataFreshnessNote;
class InlineNotice;
class KPITile;
class OverviewModel;
class OverviewShortcutButton;
class OverviewVisitRow;
class QLabel;
class QMenu;
class QBoxLayout;
class QVBoxLayout;
class SyncStatusSource;

/**
 * The start page: heading with the month, the note on what the figures rest on, the load error,
 * this month's four key figures, the newest visits and the shortcuts into the lists. The main
 * window's navigation and list state come from the navigation environment.
 */
class OverviewView : public QScrollArea
{
    Q_OBJECT

public:
    OverviewView(CRMRepository &repository, SyncStatusSource &sync, QWidget *parent = nullptr,
                 SalonDayClock::Now now = {});
    /** Takes ownership of the model. */
    OverviewView(OverviewModel *model, SyncStatusSource &sync, QWidget *parent);
    ~OverviewView() override;

    OverviewModel &model() const { return *m_model; }
    QLabel *heading() const { return m_heading; }
    InlineNotice *loadError() const { return m_loadError; }
    AdaptiveGrid *tileGrid() const { return m_tileGrid; }
    const QList<KPITile *> &tiles() const { return m_tiles; }
    BrandPanel *recentVisitsPanel() const { return m_recentVisitsPanel; }
    BrandPanel *shortcutsPanel() const { return m_shortcutsPanel; }
    QList<OverviewVisitRow *> visitRows() const;
    /** "Noch keine Besuche."; hidden while there are rows. */
    QLabel *noVisitsLabel() const { return m_noVisits; }
    QList<OverviewShortcutButton *> shortcutButtons() const;
    /** The open context menu of a visit row; null when none is open. */
    QMenu *visitMenu() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showModel();
    void showVisits();
    void showShortcuts();
    void placePanels();
    void showVisitMenu(const QUuid &visitID, const QPoint &globalPos);
    void applyColors();

    OverviewModel *m_model;
    QLabel *m_heading;
    DataFreshnessNote *m_note;
    InlineNotice *m_loadError;
    LoadStatePlaceholder *m_loading;
    AdaptiveGrid *m_tileGrid;
    QList<KPITile *> m_tiles;
    BrandPanel *m_recentVisitsPanel;
    QVBoxLayout *m_visitRows;
    /** The newest visits beside the shortcuts, or above them where both do not fit. */
    QBoxLayout *m_panelRow;
    QLabel *m_noVisits;
    BrandPanel *m_shortcutsPanel;
    QVBoxLayout *m_shortcuts;
    QPointer<QMenu> m_visitMenu;
};

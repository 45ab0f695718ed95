#pragma once

#include "features/shared/menus/RowMenuHost.h"

#include <QtWidgets/QWidget>

#include <memory>

class ChangeHistoryEngine;
class ChangeHistoryListModel;
class ChangeHistoryModel;
class ChangeHistoryRow;
class CRMRepository;
class CRMSearchable;
class ContentUnavailableView;
class LiveMenu;
class MenuButton;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class SymbolLabel;

/**
 * The screen "Änderungsverlauf": this device's unconfirmed changes and the server's history of
 * all devices in one list, with the search field, the filter menu, the status line and the
 * buttons that load. Read-only; a row opens its card in the main window, whose navigation and
 * list state come from the navigation environment. Loads once when first shown.
 */
class ChangeHistoryView : public QWidget
{
    Q_OBJECT

public:
    /** Without an engine only this device's unconfirmed changes show. */
    ChangeHistoryView(CRMRepository &repository, std::unique_ptr<ChangeHistoryEngine> engine,
                      QWidget *parent = nullptr);
    ~ChangeHistoryView() override;

    static QString navigationTitle();
    static QString introText();

    ChangeHistoryModel &model() const { return *m_model; }
    ChangeHistoryListModel &rows() const { return *m_rows; }
    QListView *list() const { return m_list; }
    CRMSearchable *search() const { return m_search; }
    MenuButton *filterButton() const { return m_filterButton; }
    QPushButton *reloadButton() const { return m_reload; }
    QPushButton *syncButton() const { return m_sync; }
    QPushButton *loadButton() const { return m_load; }
    QLabel *statusText() const { return m_statusText; }
    /** Over the list when a filter leaves nothing and the server cannot add to it. */
    ContentUnavailableView *emptyState() const { return m_empty; }
    /** The open row menu, or null. */
    QMenu *rowMenu() const;

    /** Opens the row menu at a point of the list's viewport; nothing outside the entries. */
    void openRowMenu(const QPoint &viewportPosition);
    void toggleEntry(const QString &entryID);
    void openEntry(const QString &entryID);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();
    QList<MenuEntry> rowMenuEntries(const QString &entryID);

    ChangeHistoryModel *m_model;
    ChangeHistoryListModel *m_rows;
    CRMSearchable *m_search;
    LiveMenu *m_filterMenu;
    MenuButton *m_filterButton;
    QPushButton *m_reload;
    SymbolLabel *m_statusSymbol;
    QProgressBar *m_spinner;
    QLabel *m_statusText;
    QPushButton *m_sync;
    QListView *m_list;
    ChangeHistoryRow *m_row;
    ContentUnavailableView *m_empty;
    QPushButton *m_load;
    RowMenuHost m_menu;
    bool m_loaded = false;
};

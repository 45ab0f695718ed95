#pragma once

#include "features/sync/SyncConflictDelegate.h"
#include "features/sync/SyncConflictsListModel.h"

#include <QtCore/QUuid>
#include <QtWidgets/QDialog>

class ContentUnavailableView;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class SyncConflictsModel;
class SyncEngine;

/**
 * "Konflikte": the open sync conflicts with both versions of every differing field, and per
 * conflict "Lokale Fassung behalten" or "Serverfassung übernehmen". Or "Fehlerhafte
 * Änderungen": the failed operations with their record, change and error, and per operation
 * "Erneut senden" or "Verwerfen". The buttons are drawn in the list; the context menu (also by
 * the Menu key, for the current row) offers them, for a conflict with "Werte kopieren". Open it
 * with open().
 */
class SyncConflictsSheet : public QDialog
{
    Q_OBJECT

public:
    using Part = SyncConflictsListModel::Part;

    explicit SyncConflictsSheet(SyncEngine &engine, QWidget *parent = nullptr,
                                Part part = Part::Conflicts);

    static QString title(Part part);
    static QString emptyTitle(Part part);
    ~SyncConflictsSheet() override;

    SyncConflictsModel &model() const { return *m_model; }
    SyncConflictsListModel &listModel() const { return *m_listModel; }
    QListView *listView() const { return m_list; }
    SyncConflictDelegate &delegate() const { return *m_delegate; }
    ContentUnavailableView *emptyState() const { return m_empty; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *doneButton() const { return m_done; }
    /** The actions for the conflict or failed operation, made anew; the caller owns the menu. */
    QMenu *makeMenu(const QUuid &id, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showModel();
    void act(const QUuid &id, SyncConflictDelegate::Action action);
    void popupMenu(const QModelIndex &index, const QPoint &globalPos);

    SyncConflictsModel *m_model;
    SyncConflictsListModel *m_listModel;
    QListView *m_list;
    SyncConflictDelegate *m_delegate;
    ContentUnavailableView *m_empty;
    QLabel *m_message;
    QPushButton *m_done;
    /** The current row's id across a new read of the list. */
    QUuid m_current;
};

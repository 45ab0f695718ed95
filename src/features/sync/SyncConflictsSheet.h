#pragma once

#include <QtCore/QUuid>
#include <QtWidgets/QDialog>

class ContentUnavailableView;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class SyncConflictDelegate;
class SyncConflictsListModel;
class SyncConflictsModel;
class SyncEngine;

/**
 * "Konflikte": the open sync conflicts with both versions of every differing field, and per
 * conflict "Lokale Fassung behalten" or "Serverfassung übernehmen". The buttons are drawn in
 * the list; the context menu (also by the Menu key, for the current conflict) offers both and
 * "Werte kopieren". Open it with open().
 */
class SyncConflictsSheet : public QDialog
{
    Q_OBJECT

public:
    explicit SyncConflictsSheet(SyncEngine &engine, QWidget *parent = nullptr);
    ~SyncConflictsSheet() override;

    SyncConflictsModel &model() const { return *m_model; }
    SyncConflictsListModel &listModel() const { return *m_listModel; }
    QListView *listView() const { return m_list; }
    SyncConflictDelegate &delegate() const { return *m_delegate; }
    ContentUnavailableView *emptyState() const { return m_empty; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *doneButton() const { return m_done; }
    /** The actions for the conflict, made anew; the caller owns the menu. */
    QMenu *makeMenu(const QUuid &conflictID, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showModel();
    void popupMenu(const QModelIndex &index, const QPoint &globalPos);

    SyncConflictsModel *m_model;
    SyncConflictsListModel *m_listModel;
    QListView *m_list;
    SyncConflictDelegate *m_delegate;
    ContentUnavailableView *m_empty;
    QLabel *m_message;
    QPushButton *m_done;
    /** The current conflict across a new read of the list. */
    QUuid m_current;
};

#pragma once

#include "features/trash/TrashPageModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;
class StatusLine;
class TrashRow;

/**
 * The trash page: every card that can still be restored, newest deletion first, with a restore
 * button each. It reads while shown and after every change of the store; a failed read shows
 * its error above the rows of the last good one.
 */
class TrashView : public QWidget
{
    Q_OBJECT

public:
    TrashView(CRMRepository &repository, const TrashSyncState &sync,
              TrashPageModel::Clock clock = {}, QWidget *parent = nullptr);

    TrashPageModel &model() const { return *m_model; }
    StatusLine *loadErrorLine() const { return m_loadError; }
    QLabel *emptyLabel() const { return m_empty; }
    QList<TrashRow *> rows() const { return m_rows; }
    /** The open "Nicht wiederhergestellt" alert, or null. */
    QWidget *failureAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showRows();
    void showFailure();

    TrashPageModel *m_model;
    StatusLine *m_loadError;
    QLabel *m_empty;
    QFrame *m_group;
    QVBoxLayout *m_rowLayout;
    QList<TrashRow *> m_rows;
    QPointer<QWidget> m_alert;
};

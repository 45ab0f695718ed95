#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

class SyncConflictsModel;

/**
 * One row per open conflict, its texts made once per read of the conflicts so that painting
 * and measuring a row only draws them.
 */
class SyncConflictsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Field
    {
        QString label;
        /** On one line and cut after a few hundred characters; "Werte kopieren" gives them whole. */
        QString local;
        QString server;
    };

    struct Row
    {
        QUuid conflictID;
        QString header;
        QList<Field> fields;
        bool canKeepLocal = false;
        QString footer;
    };

    explicit SyncConflictsListModel(SyncConflictsModel &conflicts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /** The row behind an index of this model, or null. */
    static const Row *rowOf(const QModelIndex &index);
    /** The row of the conflict, or -1. */
    int rowOfConflict(const QUuid &conflictID) const;
    /** Every field of the conflict as lines of label, local and server value, tab-separated. */
    QString copyText(const QUuid &conflictID) const;

private:
    void rebuild();

    SyncConflictsModel &m_conflicts;
    QList<Row> m_rows;
};

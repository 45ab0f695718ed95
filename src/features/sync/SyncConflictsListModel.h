#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

class SyncConflictsModel;

/**
 * One row per open conflict, or one per failed operation, their texts made once per read so
 * that painting and measuring a row only draws them.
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

    /** A label and its text, on one line like the fields. */
    struct Line
    {
        QString label;
        QString text;
    };

    struct Row
    {
        /** Null on the row of a failed operation. */
        QUuid conflictID;
        /** Null on the row of a conflict. */
        QUuid operationID;
        QString header;
        /** A conflict's differing fields. */
        QList<Field> fields;
        /** A failed operation's record, change and error. */
        QList<Line> lines;
        bool canKeepLocal = false;
        QString footer;

        bool isFailed() const { return !operationID.isNull(); }
        const QUuid &id() const { return isFailed() ? operationID : conflictID; }
    };

    /** What the list shows of the model: its conflicts or its failed operations. */
    enum class Part { Conflicts, FailedChanges };

    SyncConflictsListModel(SyncConflictsModel &conflicts, Part part, QObject *parent = nullptr);

    Part part() const { return m_part; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /** The row behind an index of this model, or null. */
    static const Row *rowOf(const QModelIndex &index);
    /** The row of the conflict, or -1. */
    int rowOfConflict(const QUuid &conflictID) const;
    /** The row of the conflict or failed operation with that id, or -1. */
    int rowOfID(const QUuid &id) const;
    /** Every field of the conflict as lines of label, local and server value, tab-separated. */
    QString copyText(const QUuid &conflictID) const;

private:
    void rebuild();

    SyncConflictsModel &m_conflicts;
    Part m_part;
    QList<Row> m_rows;
};

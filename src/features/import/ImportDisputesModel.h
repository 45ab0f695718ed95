#pragma once

#include "domain/importplan/ImportDispute.h"
#include "features/import/DisputeRowContent.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>

struct ImportPlan;

/**
 * The disputes of a plan as one list: a heading with its count before the disputes of each
 * kind, then the disputes in plan order (kind, then id). A new plan changes only the rows
 * whose dispute changed, came or went, so a long list keeps its place and its focus. A pick
 * shows on its row at once, marked as being stored, until the plan made after it arrives.
 */
class ImportDisputesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Row
    {
        /** A heading when set; otherwise a dispute's row. */
        std::optional<ImportDispute::Kind> headingKind;
        int headingCount = 0;
        DisputeRowContent content;
        /** The picked option while it is being stored and planned; -1 otherwise. */
        int pendingIndex = -1;

        bool isHeading() const { return headingKind.has_value(); }
        /** The heading's text, or the entry the picker shows. */
        QString text() const;
    };

    enum Role {
        DisputeIDRole = Qt::UserRole + 1,
        IsHeadingRole,
        PendingRole,
    };

    explicit ImportDisputesModel(QObject *parent = nullptr);

    void setPlan(const ImportPlan &plan);
    /** Shows `optionID` as picked on its dispute's row until the next plan or clearPending(). */
    void setPending(const QString &disputeID, const QString &optionID);
    void clearPending();

    int disputeCount() const { return m_disputeCount; }
    /** The row of the dispute; -1 when the list has none of that id. */
    int rowOf(const QString &disputeID) const;
    /** The row behind an index of this model; null for any other index. */
    static const Row *rowAt(const QModelIndex &index);
    const Row &row(int index) const { return m_rows[index]; }

    /** "Besitzer zusammenführen? (12)". */
    static QString headingText(ImportDispute::Kind kind, int count);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static QList<Row> rowsOf(const ImportPlan &plan);
    void replaceRows(QList<Row> rows);
    void changed(int row);

    QList<Row> m_rows;
    QHash<QString, int> m_rowOfDispute;
    int m_disputeCount = 0;
};

#pragma once

#include "domain/lists/VisitRowGroup.h"
#include "features/visits/VisitRowContent.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QAbstractTableModel>

#include <memory>
#include <optional>
#include <vector>

/**
 * The visit table's rows for its view, in two levels: one row per section ("März 2025 (12)"),
 * under it one row per visit with the nine columns. Setting the sections is one reset. A
 * visit row's content is made the first time it is asked for and kept while the rows come
 * from the same list index (one dataset revision), so painting and a later reset only read.
 */
class VisitTableModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        /** True on a section's row. */
        SectionRole,
    };

    explicit VisitTableModel(QObject *parent = nullptr);
    ~VisitTableModel() override;

    /** Replaces every section and row in one reset; the same sections again change nothing. */
    void setGroups(const QList<VisitRowGroup> &groups);
    const QList<VisitRowGroup> &groups() const { return m_groups; }
    /** "März 2025 (12)": the title and the number of its rows. */
    static QString sectionTitle(const VisitRowGroup &group);

    /** The visit row at that position of the rows' source; invalid when it is not listed. */
    QModelIndex indexOfPosition(int position, int column = 0) const;
    /** The content behind a visit row of this model; null for a section and any other index. */
    static const VisitRowContent *contentOf(const QModelIndex &index);
    /** The visit of a row index; none for a section. */
    static std::optional<QUuid> visitOf(const QModelIndex &index);
    /**
     * Moves on whenever contents are let go, so that what a painter keeps by a content's
     * address is dropped before another content may take that address.
     */
    quint64 contentsGeneration() const { return m_contentsGeneration; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /** The columns' titles and alignments, which no row changes. */
    static QVariant columnHeader(int section, Qt::Orientation orientation, int role);

private:
    const VisitRowContent &content(int group, int row) const;

    QList<VisitRowGroup> m_groups;
    /** The rows' index the contents belong to. */
    std::shared_ptr<const RowSource<VisitRowModel>> m_base;
    /** By position in m_base; made on first use. */
    mutable std::vector<std::unique_ptr<const VisitRowContent>> m_contents;
    /** Per section and row, for sections whose rows come from elsewhere (tests' own lists). */
    mutable std::vector<std::vector<std::unique_ptr<const VisitRowContent>>> m_looseContents;
    quint64 m_contentsGeneration = 0;
};

/**
 * The columns alone, for the table's header: the rows' resets, as on every keystroke of the
 * search, leave it as it is, so it is neither laid out nor painted again.
 */
class VisitTableHeaderModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

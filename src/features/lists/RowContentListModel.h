#pragma once

#include "domain/lists/RowList.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QUuid>

#include <memory>
#include <optional>
#include <vector>

/** Where a list row gives its record's id. */
inline constexpr int rowIdRole = Qt::UserRole + 1;

/**
 * The rows of a list for its view, with what each row draws. Each row's content is made the
 * first time the row is listed and kept while the rows come from the same list index (one
 * dataset revision), so a keystroke that lists a row again makes nothing and painting only
 * reads. Content needs `id`, `name` and `accessibleText()`.
 */
template <typename Row, typename Content>
class RowContentListModel : public QAbstractListModel
{
public:
    enum Role { IdRole = rowIdRole };
    using MakeContent = Content (*)(const Row &);

    explicit RowContentListModel(MakeContent make, QObject *parent = nullptr)
        : QAbstractListModel(parent), m_make(make)
    {
    }

    /** Replaces every row in one reset. */
    void setRows(const RowList<Row> &rows)
    {
        beginResetModel();
        if (rows.base() != m_base) {
            m_base = rows.base();
            m_contents.clear();
            m_contents.resize(m_base ? std::size_t(m_base->size()) : 0);
        }
        m_rows = rows;
        for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
            std::optional<Content> &content = m_contents[std::size_t(row.position())];
            if (!content)
                content = m_make(*row);
        }
        endResetModel();
    }

    const RowList<Row> &rows() const { return m_rows; }
    const Content &content(int row) const { return *m_contents[std::size_t(m_rows.positions().at(row))]; }

    /** -1 when no row has that id. */
    int rowOf(const QUuid &id) const
    {
        const QList<int> &positions = m_rows.positions();
        for (qsizetype row = 0; row < positions.size(); ++row) {
            if (m_contents[std::size_t(positions[row])]->id == id)
                return int(row);
        }
        return -1;
    }

    /** The content behind an index of a model of this kind; null for any other index. */
    static const Content *contentOf(const QModelIndex &index)
    {
        const auto *model = dynamic_cast<const RowContentListModel *>(index.model());
        if (!model || !index.isValid())
            return nullptr;
        return &model->content(index.row());
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!this->checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Content &row = content(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return row.name;
        case Qt::AccessibleTextRole:
            return row.accessibleText();
        case IdRole:
            return row.id;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

private:
    MakeContent m_make;
    RowList<Row> m_rows;
    /** The rows' index the contents belong to. */
    std::shared_ptr<const RowSource<Row>> m_base;
    /** By position in m_base. */
    std::vector<std::optional<Content>> m_contents;
};

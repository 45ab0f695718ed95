#pragma once

#include "domain/lists/RowList.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QUuid>
#include <QtGui/QFont>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** Where a list row gives its record's id. */
inline constexpr int rowIdRole = Qt::UserRole + 1;

/**
 * The rows of a list for its view, with what each row draws and its height. A row's content is
 * made the first time it is read (painted, read out) and its height the first time the view
 * lays it out; both are kept while the rows come from the same list index (one dataset
 * revision), so a keystroke makes nothing for rows listed before, and the first show makes
 * contents only for the rows it paints. Row and Content need `id`; Content also `name` and
 * `accessibleText()`.
 */
template <typename Row, typename Content>
class RowContentListModel : public QAbstractListModel
{
public:
    enum Role { IdRole = rowIdRole };
    using MakeContent = Content (*)(const Row &);
    /** A row's height for a body font; it must agree with its content's and be positive. */
    using MeasureRow = int (*)(const Row &, const QFont &);
    /**
     * A row's height from its position in the rows' index, without making the row: the view
     * lays out every row, and making thousands of rows costs more than the rest of a first
     * show. None for a row that must be made to be measured; else it must agree with MeasureRow.
     */
    using KnownHeight = std::function<std::optional<int>(int position, const QFont &)>;

    RowContentListModel(MakeContent make, MeasureRow measure, QObject *parent = nullptr)
        : QAbstractListModel(parent), m_make(make), m_measure(measure)
    {
    }

    /** Replaces every row in one reset; `known` belongs to the rows' index. */
    void setRows(const RowList<Row> &rows, KnownHeight known = {})
    {
        beginResetModel();
        if (rows.base() != m_base) {
            m_base = rows.base();
            m_contents.clear();
            m_contents.resize(m_base ? std::size_t(m_base->size()) : 0);
            m_heights.assign(m_contents.size(), 0);
        }
        m_rows = rows;
        m_known = std::move(known);
        endResetModel();
    }

    const RowList<Row> &rows() const { return m_rows; }
    const Content &content(int row) const
    {
        std::optional<Content> &content = m_contents[std::size_t(m_rows.positions().at(row))];
        if (!content)
            content = m_make(m_rows.at(row));
        return *content;
    }

    /** The row's height for the body font; kept until the font or the index changes. */
    int height(int row, const QFont &body) const
    {
        if (body != m_measuredFont) {
            m_measuredFont = body;
            std::fill(m_heights.begin(), m_heights.end(), 0);
        }
        const int position = m_rows.positions().at(row);
        int &height = m_heights[std::size_t(position)];
        if (height == 0) {
            const std::optional<int> known = m_known ? m_known(position, body) : std::nullopt;
            height = known ? *known : m_measure(m_rows.at(row), body);
        }
        return height;
    }

    /** -1 when no row has that id. */
    int rowOf(const QUuid &id) const
    {
        int index = 0;
        for (auto row = m_rows.begin(); row != m_rows.end(); ++row, ++index) {
            if ((*row).id == id)
                return index;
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

    /** The height behind an index of a model of this kind; none for any other index. */
    static std::optional<int> heightOf(const QModelIndex &index, const QFont &body)
    {
        const auto *model = dynamic_cast<const RowContentListModel *>(index.model());
        if (!model || !index.isValid())
            return std::nullopt;
        return model->height(index.row(), body);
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
    MeasureRow m_measure;
    RowList<Row> m_rows;
    KnownHeight m_known;
    /** The rows' index the contents belong to. */
    std::shared_ptr<const RowSource<Row>> m_base;
    /** By position in m_base; made when first read. */
    mutable std::vector<std::optional<Content>> m_contents;
    /** By position in m_base; 0 until measured for m_measuredFont. */
    mutable std::vector<int> m_heights;
    mutable QFont m_measuredFont;
};

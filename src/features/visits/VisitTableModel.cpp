/*
 * Turns grouped visits into a two-level tree for the view and makes each visit's content when it
 * is first read. setGroups replaces the sections and decides which contents survive; the other
 * methods of the tree model work on what it left. A lookup goes from the index's internal id to
 * the section, from there to content(), and data() then picks the text, alignment or id for the
 * role. The second model has columns but no rows and takes its titles from the same columnHeader()
 * as the tree.
 */
#include "features/visits/VisitTableModel.h"

#include "features/visits/VisitTableColumns.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// A visit row's internal id is its section's number plus one; a section row's is 0.

VisitTableModel::VisitTableModel(QObject *parent) : QAbstractItemModel(parent) {}

VisitTableModel::~VisitTableModel() = default;

namespace {

/**
 * The same sections over the same rows: compared by the rows' source and positions, never row
 * by row, which would make every row of a large list.
 */
bool visitTableSameGroups(const QList<VisitRowGroup> &a, const QList<VisitRowGroup> &b)
{
    // Given both ends, std::equal also returns false when the lists differ in length.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const VisitRowGroup &x, const VisitRowGroup &y) {
        return x.id == y.id && x.title == y.title && x.rows.base() == y.rows.base()
            && x.rows.positions() == y.rows.positions();
    });
}

} // namespace

void VisitTableModel::setGroups(const QList<VisitRowGroup> &groups)
{
    // A keystroke or filter that leaves the rows as they were, as a space after a word does,
    // resets, lays out and paints nothing.
    if (visitTableSameGroups(groups, m_groups))
        return;
    // From here until endResetModel() the sections and caches may disagree, so views must not read
    // in between.
    beginResetModel();
    m_groups = groups;
    // The first section's source becomes the shared one; sections with another source are cached
    // on their own below.
    const std::shared_ptr<const RowSource<VisitRowModel>> base =
        m_groups.isEmpty() ? nullptr : m_groups.first().rows.base();
    // Asked before the loose contents are cleared. A loose section with rows counts even if none
    // of its contents was made yet.
    const bool looseKept = std::any_of(m_looseContents.cbegin(), m_looseContents.cend(),
                                       [](const auto &rows) { return !rows.empty(); });
    if (base != m_base || looseKept)
        ++m_contentsGeneration;
    // With the same source the contents stay at their addresses, so a new filter or grouping
    // reuses them. Otherwise there is one empty slot per row of the whole source, listed or not.
    if (base != m_base) {
        m_base = base;
        m_contents.clear();
        m_contents.resize(m_base ? std::size_t(m_base->size()) : 0);
    }
    // Loose contents are found by section and row, which mean something else after a reset, so
    // they never carry over.
    m_looseContents.clear();
    m_looseContents.resize(std::size_t(m_groups.size()));
    for (qsizetype group = 0; group < m_groups.size(); ++group) {
        if (m_groups[group].rows.base() != m_base)
            m_looseContents[std::size_t(group)].resize(std::size_t(m_groups[group].rows.size()));
    }
    endResetModel();
}

QString VisitTableModel::sectionTitle(const VisitRowGroup &group)
{
    return group.title + u" ("_s + QString::number(group.rows.size()) + u')';
}

QModelIndex VisitTableModel::indexOfPosition(int position, int column) const
{
    // Searches section by section, so the first one that lists the position wins.
    for (qsizetype group = 0; group < m_groups.size(); ++group) {
        const qsizetype row = m_groups[group].rows.positions().indexOf(position);
        if (row >= 0)
            return createIndex(int(row), column, quintptr(group + 1));
    }
    return {};
}

const VisitRowContent &VisitTableModel::content(int group, int row) const
{
    const RowList<VisitRowModel> &rows = m_groups[group].rows;
    // Shared contents are found by source position, not by row. With positions {4, 7}, row 1 uses
    // slot 7; after a filter leaves {7}, row 0 finds the same content there. The reference lets
    // the lines below fill the slot itself. Group and row are not checked here, so callers must
    // pass valid ones.
    std::unique_ptr<const VisitRowContent> &kept = rows.base() == m_base
        ? m_contents[std::size_t(rows.positions()[row])]
        : m_looseContents[std::size_t(group)][std::size_t(row)];
    if (!kept)
        kept = std::make_unique<const VisitRowContent>(VisitRowContent::of(rows[row]));
    return *kept;
}

const VisitRowContent *VisitTableModel::contentOf(const QModelIndex &index)
{
    // The cast gives null for an index without a model or of another kind of model, whose internal
    // ids would mean nothing here.
    const auto *model = qobject_cast<const VisitTableModel *>(index.model());
    if (!model || !index.isValid() || index.internalId() == 0)
        return nullptr;
    return &model->content(int(index.internalId() - 1), index.row());
}

std::optional<QUuid> VisitTableModel::visitOf(const QModelIndex &index)
{
    const VisitRowContent *content = contentOf(index);
    return content ? std::optional(content->id) : std::nullopt;
}

QModelIndex VisitTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= VisitTableColumns::count)
        return {};
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= m_groups.size()
        || row >= m_groups[parent.row()].rows.size())
        return {};
    // A visit under the third section, parent row 2, gets id 3, and parent() turns that back into
    // row 2.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex VisitTableModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Parents are given in column 0, the only column under which rowCount() reports children.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int VisitTableModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return int(m_groups[parent.row()].rows.size());
}

int VisitTableModel::columnCount(const QModelIndex &) const
{
    return VisitTableColumns::count;
}

bool VisitTableModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant VisitTableModel::data(const QModelIndex &index, int role) const
{
    // Also turns away indexes of another model or beyond the current rows, which content() would
    // look up unchecked.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (index.internalId() == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return index.column() == 0 ? sectionTitle(m_groups[index.row()]) : QString();
        case SectionRole:
            return true;
        default:
            return {};
        }
    }
    // Runs before the role is looked at, so even a question about alignment makes the content.
    const VisitRowContent &row = content(int(index.internalId() - 1), index.row());
    const VisitTableColumn &column = VisitTableColumns::at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return row.columnText(index.column());
    case Qt::AccessibleTextRole:
        // Amount and tip have their own wording for screen readers; the other columns read out
        // what they show.
        if (column.column == VisitColumn::Amount)
            return row.amount.accessibleText();
        if (column.column == VisitColumn::Tip)
            return row.tip.accessibleText();
        return row.columnText(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case IdRole:
        return row.id;
    case SectionRole:
        return false;
    default:
        return {};
    }
}

QVariant VisitTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return columnHeader(section, orientation, role);
}

QVariant VisitTableModel::columnHeader(int section, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= VisitTableColumns::count)
        return {};
    const VisitTableColumn &column = VisitTableColumns::at(section);
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags VisitTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A section can't be selected, and the view's moveCursor() steps past it to a visit.
    if (index.internalId() == 0)
        return Qt::ItemIsEnabled;
    // Agrees with rowCount(), which gives 0 under a visit, and spares the view asking.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int VisitTableHeaderModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int VisitTableHeaderModel::columnCount(const QModelIndex &parent) const
{
    // A flat table has no columns below a valid parent.
    return parent.isValid() ? 0 : VisitTableColumns::count;
}

QVariant VisitTableHeaderModel::data(const QModelIndex &, int) const
{
    return {};
}

QVariant VisitTableHeaderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return VisitTableModel::columnHeader(section, orientation, role);
}

#include "moc_VisitTableModel.cpp"

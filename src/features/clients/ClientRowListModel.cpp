/*
 * Serves the client list from contents cached by position in the rows' shared list index.
 * setRows() fills the cache for the listed rows during the reset; content(), rowOf() and data()
 * then read it through the row's position and build nothing. Listing other rows of the same index
 * reuses what was made before.
 */
#include "features/clients/ClientRowListModel.h"

#include "features/clients/ClientRow.h"

ClientRowListModel::ClientRowListModel(QObject *parent) : QAbstractListModel(parent) {}

ClientRowListModel::~ClientRowListModel() = default;

void ClientRowListModel::setRows(const RowList<ClientRowModel> &rows)
{
    beginResetModel();
    if (rows.base() != m_base) {
        // Holding the index keeps it alive, so a new index cannot take over its address and pass
        // as unchanged. Clearing before the resize drops contents made for the old positions.
        m_base = rows.base();
        m_contents.clear();
        m_contents.resize(m_base ? std::size_t(m_base->size()) : 0);
    }
    m_rows = rows;
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
        std::optional<ClientRowContent> &content = m_contents[std::size_t(row.position())];
        if (!content)
            content = ClientRow::content(*row);
    }
    endResetModel();
}

const ClientRowContent &ClientRowListModel::content(int row) const
{
    // With listed positions 4 and 17, row 1 reads m_contents[17]. setRows() filled that slot, so
    // the optional holds a value.
    return *m_contents[std::size_t(m_rows.positions().at(row))];
}

int ClientRowListModel::rowOf(const QUuid &id) const
{
    const QList<int> &positions = m_rows.positions();
    for (qsizetype row = 0; row < positions.size(); ++row) {
        if (m_contents[std::size_t(positions[row])]->id == id)
            return int(row);
    }
    return -1;
}

const ClientRowContent *ClientRowListModel::contentOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const ClientRowListModel *>(index.model());
    // The cast gives null for an index of another model, such as a proxy, whose row numbers need
    // not match these rows.
    if (!model || !index.isValid())
        return nullptr;
    return &model->content(index.row());
}

int ClientRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClientRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ClientRowContent &row = content(index.row());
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

Qt::ItemFlags ClientRowListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

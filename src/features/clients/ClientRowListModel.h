#pragma once

#include "domain/lists/ClientRowModel.h"
#include "domain/lists/RowList.h"
#include "features/clients/ClientRowContent.h"

#include <QtCore/QAbstractListModel>

#include <memory>
#include <optional>
#include <vector>

/**
 * The rows of the client list for its view. Each row's content is made the first time the row
 * is listed and kept while the rows come from the same list index (one dataset revision), so
 * a keystroke that lists a row again makes nothing and painting only reads.
 */
class ClientRowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit ClientRowListModel(QObject *parent = nullptr);
    ~ClientRowListModel() override;

    /** Replaces every row in one reset. */
    void setRows(const RowList<ClientRowModel> &rows);
    const RowList<ClientRowModel> &rows() const { return m_rows; }
    const ClientRowContent &content(int row) const;
    /** -1 when no row has that id. */
    int rowOf(const QUuid &id) const;
    /** The content behind an index of this model; null for any other index. */
    static const ClientRowContent *contentOf(const QModelIndex &index);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    RowList<ClientRowModel> m_rows;
    /** The rows' index the contents belong to. */
    std::shared_ptr<const RowSource<ClientRowModel>> m_base;
    /** By position in m_base. */
    std::vector<std::optional<ClientRowContent>> m_contents;
};

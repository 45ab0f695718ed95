#include "features/clients/ClientRowListModel.h"

#include "features/clients/ClientRow.h"

ClientRowListModel::ClientRowListModel(QObject *parent)
    : RowContentListModel(&ClientRow::content, &ClientRow::rowHeight, parent)
{
}

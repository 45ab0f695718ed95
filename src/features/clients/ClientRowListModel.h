#pragma once

#include "domain/lists/ClientRowModel.h"
#include "features/clients/ClientRowContent.h"
#include "features/lists/RowContentListModel.h"

/** The rows of the client list for its view, each with its drawn content. */
class ClientRowListModel : public RowContentListModel<ClientRowModel, ClientRowContent>
{
public:
    explicit ClientRowListModel(QObject *parent = nullptr);
};

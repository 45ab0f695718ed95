#pragma once

#include "domain/lists/PetRowModel.h"
#include "features/lists/RowContentListModel.h"
#include "features/pets/PetRowContent.h"

/** The rows of the pet list for its view, each with its drawn content. */
class PetRowListModel : public RowContentListModel<PetRowModel, PetRowContent>
{
public:
    explicit PetRowListModel(QObject *parent = nullptr);
};

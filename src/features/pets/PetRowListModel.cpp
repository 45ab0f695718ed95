/*
 * Supplies the shared list model with the pet row's content and height functions.
 */
#include "features/pets/PetRowListModel.h"

#include "features/pets/PetListRow.h"

PetRowListModel::PetRowListModel(QObject *parent)
    : RowContentListModel(&PetListRow::content, &PetListRow::rowHeight, parent)
{
}

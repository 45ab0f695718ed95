#pragma once

#include "domain/intake/IntakeOverview.h"
#include "features/intake/IntakeRowContent.h"
#include "features/lists/RowContentListModel.h"

/** The rows of the intake list for its view, each with its drawn content. */
class IntakeRowListModel : public RowContentListModel<IntakeListItem, IntakeRowContent>
{
public:
    explicit IntakeRowListModel(QObject *parent = nullptr);
};

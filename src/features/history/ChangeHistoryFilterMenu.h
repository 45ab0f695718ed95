#pragma once

#include "domain/history/ChangeHistoryArea.h"
#include "features/shared/menus/MenuEntry.h"

class ChangeHistoryModel;

/** The history's filter menu as plain entries: device, action, area, period and the reset. */
class ChangeHistoryFilterMenu
{
public:
    ChangeHistoryFilterMenu() = delete;

    /** Each choice sets the model's filter. */
    static QList<MenuEntry> entries(ChangeHistoryModel &model);
    static QString areaLabel(ChangeHistoryArea area);
    /** The button's symbol, filled while the filter is active. */
    static QString symbol(const ChangeHistoryModel &model);
};

#pragma once

#include "features/settings/SettingsStack.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

/** Builds every pushed page at once and keeps it with its title. */
class SettingsTestStack final : public SettingsStack
{
public:
    void push(const QString &title, MakePage make) override
    {
        titles.append(title);
        pages.emplace_back(make(nullptr));
    }

    QStringList titles;
    std::vector<std::unique_ptr<QWidget>> pages;
};

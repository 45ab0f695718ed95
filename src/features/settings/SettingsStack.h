#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

/**
 * The navigation stack of the settings section: a page pushes the pages it opens, each shown
 * with a back bar that returns to the page below.
 */
class SettingsStack
{
public:
    using MakePage = std::function<QWidget *(QWidget *parent)>;

    virtual ~SettingsStack() = default;

    /** Builds the page under the title and shows it above the current one. */
    virtual void push(const QString &title, MakePage make) = 0;
};

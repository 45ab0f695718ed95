#pragma once

#include <QtGui/QIcon>

/** The application's icon: the paw print in cream on a petrol tile, the same in every palette. */
class AppIcon
{
public:
    AppIcon() = delete;

    static QIcon icon();
};

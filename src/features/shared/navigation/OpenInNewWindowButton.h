#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtWidgets/QPushButton>

/** Opens the route's card in its own window, or brings that window forward. */
class OpenInNewWindowButton : public QPushButton
{
    Q_OBJECT

public:
    explicit OpenInNewWindowButton(const DetailRoute &route, QWidget *parent = nullptr);

    const DetailRoute &route() const { return m_route; }

private:
    DetailRoute m_route;
};

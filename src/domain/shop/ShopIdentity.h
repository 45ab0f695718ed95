#pragma once

#include <QtCore/QUuid>

/** The shop's name-based ids (stock movements among them) are derived in this namespace. */
class ShopIdentity
{
public:
    ShopIdentity() = delete;

    static QUuid namespaceUuid();
};

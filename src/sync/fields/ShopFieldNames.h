#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * Payload field names that shop writes pass as changed fields and that sync treats as
 * updatable. Each "all" list holds every key of its payload but "localVersion".
 */
class ShopFieldNames
{
public:
    ShopFieldNames() = delete;

    static const QStringList &productAll();
    static const QStringList &saleAll();
    static const QStringList &lineAll();
    static const QStringList &movementAll();
    /** What a storno changes on its sale. */
    static const QStringList &saleVoid();
    static const QSet<QString> &productUpdatable();
};

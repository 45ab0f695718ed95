#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/** One row of the client list. */
struct ClientListItem
{
    QUuid id;
    QString displayName;
    std::optional<QString> city;
    /** One per pet, as shown. */
    QStringList petNames;
    /** Values as entered, of the contacts that have one. */
    QStringList contactValues;
    /** Labels of the contacts that have one; not aligned with contactValues. */
    QStringList contactLabels;
    QDateTime createdAt;

    friend bool operator==(const ClientListItem &, const ClientListItem &) = default;
};

#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * When a view reloads: after every saved change (revision), every change of its text input
 * (a search text, a joined list of ids) and every change of the record it shows.
 */
struct ReloadKey
{
    qint64 revision = 0;
    QString text;
    std::optional<QUuid> id;

    friend bool operator==(const ReloadKey &, const ReloadKey &) = default;
};

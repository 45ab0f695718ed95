#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

/** What earlier legacy imports left in the store: source records per table and the packages. */
struct ImportDataOverview
{
    struct Table
    {
        /** The legacy collection's title, or "ohne Tabelle". */
        QString title;
        /** Source records per resolution text ("unbekannt" for none), keys in text order. */
        QMap<QString, qint64> byResolution;

        friend bool operator==(const Table &, const Table &) = default;
    };
    struct Package
    {
        /** The imported file's name, or "–". */
        QString fileName;
        std::optional<QDateTime> appliedAt;

        friend bool operator==(const Package &, const Package &) = default;
    };

    /** By title in plain text order. */
    QList<Table> tables;
    /** Oldest first; a package without a date counts as the oldest. */
    QList<Package> packages;

    friend bool operator==(const ImportDataOverview &, const ImportDataOverview &) = default;
};

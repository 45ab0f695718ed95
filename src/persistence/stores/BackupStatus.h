#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

/**
 * What the outside backup tool says about its last verified backup of the production store,
 * read from the status file it leaves in the store's folder. The file is only ever read.
 */
struct BackupStatus
{
    static constexpr QLatin1StringView folderName{"Sicherung"};
    static constexpr QLatin1StringView fileName{"letzte-sicherung.json"};
    /** The tool writes a few hundred bytes; a larger file is not its status. */
    static constexpr qint64 maxFileSize = 64 * 1024;

    QDateTime createdAt;
    /** Where the backup went, as the tool names it; empty when the file does not say. */
    QString target;

    /** The file in the production folder; creates no folder. Throws what StoreLocator throws. */
    static QString filePath();
    /** None for any defect of the file: missing, too large, not JSON, not verified, bad date. */
    static std::optional<BackupStatus> load(const QString &path);

    friend bool operator==(const BackupStatus &, const BackupStatus &) = default;
};

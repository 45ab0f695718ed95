#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QString>

struct sqlite3;

/**
 * Failures of the persistence layer. SQLite failures report the domain "SQLite" with SQLite's
 * extended result code, file failures "POSIX" with errno; the others the domain
 * "Tandor.StoreError" with the kind's position.
 * `detail` is technical text for logs and tests (entity and attribute names, never values).
 */
class StoreError : public TandorError
{
public:
    enum class Kind {
        Sqlite,
        FileSystem,
        StoreInUse,
        UnsupportedSchemaVersion,
        SchemaMismatch,
        InvalidSchema,
        InvalidRequest,
        MandatoryValueMissing,
        ReadOnly,
        Closed,
        /** A store to be opened for writing lies in a folder or file that may not be written. */
        WriteProtected,
    };

    StoreError(Kind kind, QString detail);
    static StoreError sqlite(int extendedCode, QString detail);
    static StoreError fileSystem(int posixErrno, QString detail);
    /** `folder` is named in the German message, never in the detail. */
    static StoreError writeProtected(QString folder);
    /**
     * The connection's last error. An I/O error whose cause was a full disk or quota reports
     * SQLITE_FULL, as SQLite itself does for most of them.
     */
    static StoreError lastOf(sqlite3 *db, QString detail);
    /** Whether a failure of this domain and code means the disk has no room left. */
    static bool meansDiskFull(const QString &domain, int code);

    Kind kind() const { return m_kind; }
    /** SQLite's extended result code for Kind::Sqlite, errno for Kind::FileSystem, else 0. */
    int systemCode() const { return m_systemCode; }
    const QString &detail() const { return m_detail; }
    /** The folder of WriteProtected. */
    const QString &folder() const { return m_folder; }

    std::optional<QString> germanDescription() const override;
    QString domain() const override;
    int code() const override;

private:
    Kind m_kind;
    int m_systemCode = 0;
    QString m_detail;
    QString m_folder;
};

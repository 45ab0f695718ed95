#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QString>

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
    };

    StoreError(Kind kind, QString detail);
    static StoreError sqlite(int extendedCode, QString detail);
    static StoreError fileSystem(int posixErrno, QString detail);

    Kind kind() const { return m_kind; }
    /** SQLite's extended result code for Kind::Sqlite, errno for Kind::FileSystem, else 0. */
    int systemCode() const { return m_systemCode; }
    const QString &detail() const { return m_detail; }

    std::optional<QString> germanDescription() const override;
    QString domain() const override;
    int code() const override;

private:
    Kind m_kind;
    int m_systemCode = 0;
    QString m_detail;
};

/*
 * Builds the persistence layer's errors and maps each one to a domain and a code. The factories go
 * through the constructor and then fill the one extra field their kind needs, so the system code
 * stays 0 and the folder empty for the other kinds.
 */
#include "persistence/store/StoreError.h"

#include <sqlite3.h>

#include <cerrno>

using namespace Qt::StringLiterals;

StoreError::StoreError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}

StoreError StoreError::sqlite(int extendedCode, QString detail)
{
    StoreError error(Kind::Sqlite, std::move(detail));
    error.m_systemCode = extendedCode;
    return error;
}

StoreError StoreError::fileSystem(int posixErrno, QString detail)
{
    StoreError error(Kind::FileSystem, std::move(detail));
    error.m_systemCode = posixErrno;
    return error;
}

StoreError StoreError::writeProtected(QString folder)
{
    StoreError error(Kind::WriteProtected, u"store is write-protected"_s);
    error.m_folder = std::move(folder);
    return error;
}

StoreError StoreError::lastOf(sqlite3 *db, QString detail)
{
    // Both codes describe the connection's latest failure, so they must be read before another
    // call on `db` replaces them.
    int code = sqlite3_extended_errcode(db);
    const int cause = sqlite3_system_errno(db);
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff gives 10, which is SQLITE_IOERR.
    if ((code & 0xff) == SQLITE_IOERR && (cause == ENOSPC || cause == EDQUOT))
        code = SQLITE_FULL;
    return sqlite(code, std::move(detail));
}

bool StoreError::meansDiskFull(const QString &domain, int code)
{
    if (domain == u"SQLite"_s)
        return (code & 0xff) == SQLITE_FULL;
    return domain == u"POSIX"_s && (code == ENOSPC || code == EDQUOT);
}

std::optional<QString> StoreError::germanDescription() const
{
    if (m_kind == Kind::WriteProtected) {
        return u"Der Datenbankordner „"_s + m_folder
            + u"“ ist schreibgeschützt. Die Datenbank wurde nicht geöffnet, es wurde nichts "
              u"verändert."_s;
    }
    if (m_kind == Kind::StoreInUse) {
        return u"Die lokale Datenbank wird bereits von einer anderen laufenden Tandor-Instanz "
               u"verwendet und wurde deshalb nicht geöffnet. Bitte die andere Instanz beenden "
               u"und erneut versuchen."_s;
    }
    return std::nullopt;
}

QString StoreError::domain() const
{
    switch (m_kind) {
    case Kind::Sqlite:
        return u"SQLite"_s;
    case Kind::FileSystem:
        return u"POSIX"_s;
    default:
        return u"Tandor.StoreError"_s;
    }
}

int StoreError::code() const
{
    // Kinds without a system code report their place in the enum, StoreInUse for example 2, so
    // reordering Kind changes the reported codes.
    return m_kind == Kind::Sqlite || m_kind == Kind::FileSystem ? m_systemCode : int(m_kind);
}

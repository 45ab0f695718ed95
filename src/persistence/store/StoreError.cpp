#include "persistence/store/StoreError.h"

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

std::optional<QString> StoreError::germanDescription() const
{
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
    return m_kind == Kind::Sqlite || m_kind == Kind::FileSystem ? m_systemCode : int(m_kind);
}

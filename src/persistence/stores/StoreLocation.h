#pragma once

#include <QtCore/QString>

/** Where a store lives: a SQLite file, or private memory (previews and tests). */
class StoreLocation
{
public:
    static StoreLocation onDisk(QString path) { return StoreLocation(std::move(path)); }
    static StoreLocation inMemory() { return StoreLocation(QString()); }

    bool isInMemory() const { return m_path.isEmpty(); }
    /** The store file; empty in memory. */
    const QString &path() const { return m_path; }

    friend bool operator==(const StoreLocation &, const StoreLocation &) = default;

private:
    explicit StoreLocation(QString path) : m_path(std::move(path)) {}

    QString m_path;
};

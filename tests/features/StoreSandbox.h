#pragma once

#include "platform/UserDefaults.h"

#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <optional>

/**
 * A private data and cache folder (XDG_DATA_HOME, XDG_CACHE_HOME) and user defaults for one
 * test, so that store files, cached photos and settings never touch the user's own.
 */
class StoreSandbox
{
public:
    StoreSandbox();
    ~StoreSandbox();
    StoreSandbox(const StoreSandbox &) = delete;
    StoreSandbox &operator=(const StoreSandbox &) = delete;

    UserDefaults &defaults() { return *m_defaults; }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString productionPath() const;
    QString developmentPath() const;

private:
    struct SavedVariable
    {
        const char *name;
        std::optional<QByteArray> value;
    };

    QTemporaryDir m_dir;
    QList<SavedVariable> m_saved;
    std::unique_ptr<UserDefaults> m_defaults;
};

#pragma once

#include "platform/UserDefaults.h"

#include <QtCore/QTemporaryDir>

#include <memory>

/**
 * A private data folder (XDG_DATA_HOME) and user defaults for one test, so that store files
 * and settings never touch the user's own.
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
    QTemporaryDir m_dir;
    bool m_hadDataHome;
    QByteArray m_savedDataHome;
    std::unique_ptr<UserDefaults> m_defaults;
};

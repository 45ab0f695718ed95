/*
 * Redirects the XDG data and cache variables to a temporary folder while the object lives, then
 * restores them.
 */
#include "StoreSandbox.h"

#include <QtCore/QFile>

using namespace Qt::StringLiterals;

// m_dir is declared first, so the folder exists before the settings and is removed after them.
StoreSandbox::StoreSandbox()
    : m_defaults(std::make_unique<UserDefaults>(
          std::make_unique<QSettings>(m_dir.filePath(u"settings.ini"_s), QSettings::IniFormat)))
{
    for (const auto &[name, folder] : {std::pair("XDG_DATA_HOME", u"data"_s), {"XDG_CACHE_HOME", u"cache"_s}}) {
        // Saved before the overwrite; nullopt marks an unset variable, which differs from an empty
        // one.
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, QFile::encodeName(m_dir.filePath(folder)));
    }
}

StoreSandbox::~StoreSandbox()
{
    for (const SavedVariable &saved : m_saved) {
        if (saved.value)
            qputenv(saved.name, *saved.value);
        else
            qunsetenv(saved.name);
    }
}

QString StoreSandbox::productionPath() const
{
    return m_dir.filePath(u"data/Tandor/Produktiv/Tandor.sqlite"_s);
}

QString StoreSandbox::developmentPath() const
{
    return m_dir.filePath(u"data/Tandor/Development/Tandor-dev.sqlite"_s);
}

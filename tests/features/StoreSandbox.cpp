#include "StoreSandbox.h"

#include <QtCore/QFile>

using namespace Qt::StringLiterals;

StoreSandbox::StoreSandbox()
    : m_hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      m_savedDataHome(qgetenv("XDG_DATA_HOME")),
      m_defaults(std::make_unique<UserDefaults>(
          std::make_unique<QSettings>(m_dir.filePath(u"settings.ini"_s), QSettings::IniFormat)))
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"data"_s)));
}

StoreSandbox::~StoreSandbox()
{
    if (m_hadDataHome)
        qputenv("XDG_DATA_HOME", m_savedDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString StoreSandbox::productionPath() const
{
    return m_dir.filePath(u"data/Tandor/Produktiv/Tandor.sqlite"_s);
}

QString StoreSandbox::developmentPath() const
{
    return m_dir.filePath(u"data/Tandor/Development/Tandor-dev.sqlite"_s);
}

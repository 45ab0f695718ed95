#include "features/import/ImportChooserFolder.h"

#include "platform/UserDefaults.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QString ImportChooserFolder::initial(const UserDefaults *defaults)
{
    const QString kept = defaults ? defaults->value(UserDefaults::importExportFolder) : QString();
    // A folder removed or unplugged since (a USB stick) must not leave the chooser nowhere.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    return QDir::homePath();
}

void ImportChooserFolder::remember(UserDefaults *defaults, const QString &chosenFile)
{
    if (defaults && !chosenFile.isEmpty())
        defaults->setValue(UserDefaults::importExportFolder, QFileInfo(chosenFile).absolutePath());
}

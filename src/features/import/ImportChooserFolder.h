#pragma once

#include <QtCore/QString>

class UserDefaults;

/** Where the import's file chooser opens: in the folder of the export chosen last, as desktop programs do. */
class ImportChooserFolder
{
public:
    ImportChooserFolder() = delete;

    /** The folder kept in `defaults` while it still exists, else the home folder. */
    static QString initial(const UserDefaults *defaults);
    /** Keeps the folder of the chosen file for the next chooser; nothing without defaults. */
    static void remember(UserDefaults *defaults, const QString &chosenFile);
};

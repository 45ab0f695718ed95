/*
 * Checks which folder the import file dialog opens in: the home folder until a file has been
 * chosen, then that file's folder for as long as it exists.
 */
#include "features/StoreSandbox.h"

#include "features/import/ImportChooserFolder.h"
#include "platform/UserDefaults.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ImportChooserFolder, OpensWhereTheLastExportWasChosenWhileThatFolderIsThere)
{
    StoreSandbox sandbox;
    UserDefaults &defaults = sandbox.defaults();
    EXPECT_EQ(ImportChooserFolder::initial(&defaults), QDir::homePath());
    EXPECT_EQ(ImportChooserFolder::initial(nullptr), QDir::homePath());

    const QString folder = sandbox.path(u"USB-Stick/Exporte"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The path of the chosen file goes in and its folder is stored. The archive itself need not
    // exist, since just the folder was created.
    ImportChooserFolder::remember(&defaults, folder + u"/Hunde.zip"_s);
    EXPECT_EQ(defaults.value(UserDefaults::importExportFolder), folder);
    EXPECT_EQ(ImportChooserFolder::initial(&defaults), folder);

    // A stick pulled out since: the home folder, and the folder kept for when it is back.
    ASSERT_TRUE(QDir(sandbox.path(u"USB-Stick"_s)).removeRecursively());
    EXPECT_EQ(ImportChooserFolder::initial(&defaults), QDir::homePath());
    EXPECT_EQ(defaults.value(UserDefaults::importExportFolder), folder);
}

} // namespace

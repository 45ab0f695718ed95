/*
 * Checks that PetPhotoCacheFiles removes the two files of one pet id and nothing else. SetUp lays
 * out files inside the cache folder and beside it, and the tests look which of them are left after
 * remove was given an id or a text that may be none.
 */
#include "persistence/stores/PetPhotoCacheFiles.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A cache folder inside a parent folder, both holding files a bad name could reach. */
class PetPhotoCacheFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath(u"cache"_s));
        for (const QString &name : {u"cache/%1.jpg"_s.arg(petText), u"cache/%1.etag"_s.arg(petText),
                                    u"cache/other.jpg"_s, u"outside.jpg"_s, u"outside.etag"_s}) {
            QFile file(root.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    bool exists(const QString &name) const { return QFile::exists(root.filePath(name)); }

    QTemporaryDir root;
    const QString petText = u"6F1C2A3B-0000-4000-8000-00000000ABCD"_s;
    // Declared after root, whose path it needs while the members are initialised.
    PetPhotoCacheFiles photos{root.filePath(u"cache"_s)};
};

TEST_F(PetPhotoCacheFilesTest, RemovesBothFilesOfAParsedId)
{
    // Lower case on purpose: the text is parsed to an id, and the files with upper-case names must
    // go.
    photos.remove(QStringView(petText.toLower()));
    EXPECT_FALSE(exists(u"cache/%1.jpg"_s.arg(petText)));
    EXPECT_FALSE(exists(u"cache/%1.etag"_s.arg(petText)));
    EXPECT_TRUE(exists(u"cache/other.jpg"_s));
    photos.remove(QUuid(petText)); // files already gone are no error
}

TEST_F(PetPhotoCacheFilesTest, TextsThatAreNoIdTouchNoFile)
{
    // Read as a path, several of these would lead to files that exist. The form in braces is
    // refused as well, though QUuid itself can parse it.
    const QString texts[] = {u"../outside"_s, u"other"_s, u""_s, u"{%1}"_s.arg(petText),
                             petText + u"/../../outside"_s, u"../cache/"_s + petText};
    for (const QString &text : texts)
        photos.remove(QStringView(text));
    photos.remove(QUuid());
    PetPhotoCacheFiles().remove(QUuid(petText)); // no folder, nothing to remove

    for (const QString &name : {u"cache/%1.jpg"_s.arg(petText), u"cache/%1.etag"_s.arg(petText),
                                u"cache/other.jpg"_s, u"outside.jpg"_s, u"outside.etag"_s})
        EXPECT_TRUE(exists(name)) << qPrintable(name);
}

} // namespace

/*
 * Checks how typed settings are turned into stored text and back, what unreadable values give, and
 * when changes are announced. The fixture opens the same ini file in two ways: as UserDefaults,
 * and as bare QSettings for planting or inspecting the raw text. Most checks write through one
 * short-lived object and read through another, so a value has to pass through the settings
 * themselves and cannot come from the object that wrote it.
 */
#include "platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class UserDefaultsTest : public testing::Test
{
protected:
    std::unique_ptr<QSettings> settingsFile() const
    {
        // QSettings objects on the same file within one process share their data, so a value set
        // through one is visible in the next.
        return std::make_unique<QSettings>(dir.filePath(u"settings.ini"_s), QSettings::IniFormat);
    }
    std::unique_ptr<UserDefaults> open() const
    {
        return std::make_unique<UserDefaults>(settingsFile());
    }

    QTemporaryDir dir;
};

// The name is spelled out beside the key on purpose: renaming a key would orphan the values
// already stored under the old name, and this comparison catches it.
struct BoolKeyRow
{
    const DefaultsKey<bool> *key;
    const char *name;
    bool defaultValue;
};

// UserDefaultsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BoolDefaults : public UserDefaultsTest, public testing::WithParamInterface<BoolKeyRow>
{
};

TEST_P(BoolDefaults, MissingAndUnreadableReadAsTheDefaultAndWritesPersistAsWords)
{
    const DefaultsKey<bool> &key = *GetParam().key;
    EXPECT_EQ(key.name, QLatin1StringView(GetParam().name));
    EXPECT_EQ(open()->value(key), GetParam().defaultValue);

    // Neither true nor false, so the key's own default applies: true for spellChecking, false for
    // productionStoreConnected.
    settingsFile()->setValue(key.name, u"vielleicht"_s);
    EXPECT_EQ(open()->value(key), GetParam().defaultValue);

    // Writes the opposite of the default, since reading the default back would not show that
    // anything had been stored.
    open()->setValue(key, !GetParam().defaultValue);
    EXPECT_EQ(open()->value(key), !GetParam().defaultValue);
    EXPECT_EQ(settingsFile()->value(key.name).toString(),
              GetParam().defaultValue ? u"false"_s : u"true"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BoolDefaults,
    testing::Values(BoolKeyRow{&UserDefaults::spellChecking, "textInput.spellChecking", true},
                    BoolKeyRow{&UserDefaults::autoCorrection, "textInput.autoCorrection", true},
                    BoolKeyRow{&UserDefaults::autoCapitalization, "textInput.autoCapitalization", true},
                    BoolKeyRow{&UserDefaults::productionStoreConnected, "productionStoreConnected",
                               false}));

TEST_F(UserDefaultsTest, AppearanceIsStoredAsReadableText)
{
    EXPECT_EQ(UserDefaults::appearanceMode.name, "appearance.mode"_L1);
    EXPECT_EQ(open()->value(UserDefaults::appearanceMode), AppearanceMode::System);

    const struct
    {
        AppearanceMode mode;
        QString text;
    } rows[] = {{AppearanceMode::Dark, u"dark"_s},
                {AppearanceMode::Light, u"light"_s},
                {AppearanceMode::System, u"system"_s}};
    for (const auto &row : rows) {
        open()->setValue(UserDefaults::appearanceMode, row.mode);
        // For System the text is the real evidence, because a missing key reads as System too.
        EXPECT_EQ(settingsFile()->value(UserDefaults::appearanceMode.name).toString(), row.text);
        EXPECT_EQ(open()->value(UserDefaults::appearanceMode), row.mode);
    }

    // Matching is exact: "Dark" with a capital is as unknown as "sepia", and both fall back to
    // System.
    for (const QString &other : {u"Dark"_s, u"sepia"_s, QString()}) {
        settingsFile()->setValue(UserDefaults::appearanceMode.name, other);
        EXPECT_EQ(open()->value(UserDefaults::appearanceMode), AppearanceMode::System);
    }
}

TEST_F(UserDefaultsTest, StoreSelectionIsRawTextAndEmptyWhenMissing)
{
    EXPECT_EQ(UserDefaults::selectedStore.name, "selectedStore"_L1);
    EXPECT_EQ(open()->value(UserDefaults::selectedStore), QString());
    // The text comes back unchecked; whether a flavour offers that selection is decided later, in
    // StoreSelection::stored.
    open()->setValue(UserDefaults::selectedStore, u"production"_s);
    EXPECT_EQ(open()->value(UserDefaults::selectedStore), u"production"_s);
}

TEST_F(UserDefaultsTest, ColumnWidthsAreNumbersAndAnythingElseReadsAsNotDragged)
{
    // A width of 0 means that the column was never dragged, so text that is not a number gives 0
    // as well.
    for (const DefaultsKey<int> *key : {&UserDefaults::sidebarWidth, &UserDefaults::listColumnWidth}) {
        EXPECT_EQ(open()->value(*key), 0);
        open()->setValue(*key, 264);
        EXPECT_EQ(settingsFile()->value(key->name).toString(), u"264"_s);
        EXPECT_EQ(open()->value(*key), 264);
        settingsFile()->setValue(key->name, u"breit"_s);
        EXPECT_EQ(open()->value(*key), 0);
    }
}

TEST_F(UserDefaultsTest, AnnouncesOnlyChangedReadings)
{
    const auto defaults = open();
    QSignalSpy changed(defaults.get(), &UserDefaults::changed);

    // What counts is the value read, not the write. Making the default explicit changes nothing,
    // false is announced once, the first reset brings back true and is announced, and the second
    // reset finds nothing to change: two signals in all.
    defaults->setValue(UserDefaults::spellChecking, true); // the default, made explicit
    defaults->setValue(UserDefaults::spellChecking, false);
    defaults->setValue(UserDefaults::spellChecking, false);
    defaults->reset(UserDefaults::spellChecking);
    defaults->reset(UserDefaults::spellChecking);

    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), u"textInput.spellChecking"_s);
    EXPECT_TRUE(defaults->value(UserDefaults::spellChecking));
}

TEST_F(UserDefaultsTest, KeyFamiliesHoldBytesUnderTheirPrefix)
{
    EXPECT_EQ(UserDefaults::listState.key(u"test.0a"), u"kvcrm.ui.test.0a"_s);
    EXPECT_EQ(UserDefaults::unreadableListState.key(u"test.0a"), u"kvcrm.ui.unreadable.test.0a"_s);

    // The length is passed because the data contains a zero byte; without it the array would end
    // there, after 10 of the 12 bytes.
    const QByteArray bytes("{\"a\":\"\xc3\xa4\"}\x00\xff", 12);
    {
        const auto defaults = open();
        EXPECT_FALSE(defaults->data(UserDefaults::listState, u"test.0a"));
        EXPECT_FALSE(defaults->contains(UserDefaults::listState, u"test.0a"));
        defaults->setData(UserDefaults::listState, u"test.0a", bytes);
        EXPECT_TRUE(defaults->sync());
    }
    EXPECT_EQ(open()->data(UserDefaults::listState, u"test.0a"), bytes);
    EXPECT_FALSE(open()->contains(UserDefaults::unreadableListState, u"test.0a"));

    // A value stored as text is handed out as its UTF-8 bytes, so "ä" becomes C3 A4.
    settingsFile()->setValue(UserDefaults::listState.key(u"test.0b"), u"{\"ä\":1}"_s);
    EXPECT_EQ(open()->data(UserDefaults::listState, u"test.0b"), QByteArray("{\"\xc3\xa4\":1}"));
}

TEST_F(UserDefaultsTest, SyncTellsWhetherTheFileWasWritten)
{
    const auto defaults = open();
    defaults->setValue(UserDefaults::spellChecking, false);
    // A folder under the file's name makes writing impossible. Creating it succeeds only because
    // nothing has been written yet, so no sync may come before this line.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"settings.ini"_s));
    EXPECT_FALSE(defaults->sync());
    ASSERT_TRUE(QDir(dir.path()).rmdir(u"settings.ini"_s));
    // The value that failed is still waiting and goes out with the next sync.
    EXPECT_TRUE(defaults->sync());
    QFile file(dir.filePath(u"settings.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("spellChecking=false"));
}

} // namespace

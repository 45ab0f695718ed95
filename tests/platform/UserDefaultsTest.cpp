#include "platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class UserDefaultsTest : public testing::Test
{
protected:
    std::unique_ptr<QSettings> settingsFile() const
    {
        return std::make_unique<QSettings>(dir.filePath(u"settings.ini"_s), QSettings::IniFormat);
    }
    std::unique_ptr<UserDefaults> open() const
    {
        return std::make_unique<UserDefaults>(settingsFile());
    }

    QTemporaryDir dir;
};

struct BoolKeyRow
{
    const DefaultsKey<bool> *key;
    const char *name;
    bool defaultValue;
};

class BoolDefaults : public UserDefaultsTest, public testing::WithParamInterface<BoolKeyRow>
{
};

TEST_P(BoolDefaults, MissingAndUnreadableReadAsTheDefaultAndWritesPersistAsWords)
{
    const DefaultsKey<bool> &key = *GetParam().key;
    EXPECT_EQ(key.name, QLatin1StringView(GetParam().name));
    EXPECT_EQ(open()->value(key), GetParam().defaultValue);

    settingsFile()->setValue(key.name, u"vielleicht"_s);
    EXPECT_EQ(open()->value(key), GetParam().defaultValue);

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
        EXPECT_EQ(settingsFile()->value(UserDefaults::appearanceMode.name).toString(), row.text);
        EXPECT_EQ(open()->value(UserDefaults::appearanceMode), row.mode);
    }

    for (const QString &other : {u"Dark"_s, u"sepia"_s, QString()}) {
        settingsFile()->setValue(UserDefaults::appearanceMode.name, other);
        EXPECT_EQ(open()->value(UserDefaults::appearanceMode), AppearanceMode::System);
    }
}

TEST_F(UserDefaultsTest, StoreSelectionIsRawTextAndEmptyWhenMissing)
{
    EXPECT_EQ(UserDefaults::selectedStore.name, "selectedStore"_L1);
    EXPECT_EQ(open()->value(UserDefaults::selectedStore), QString());
    open()->setValue(UserDefaults::selectedStore, u"production"_s);
    EXPECT_EQ(open()->value(UserDefaults::selectedStore), u"production"_s);
}

TEST_F(UserDefaultsTest, AnnouncesOnlyChangedReadings)
{
    const auto defaults = open();
    QSignalSpy changed(defaults.get(), &UserDefaults::changed);

    defaults->setValue(UserDefaults::spellChecking, true); // the default, made explicit
    defaults->setValue(UserDefaults::spellChecking, false);
    defaults->setValue(UserDefaults::spellChecking, false);
    defaults->reset(UserDefaults::spellChecking);
    defaults->reset(UserDefaults::spellChecking);

    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), u"textInput.spellChecking"_s);
    EXPECT_TRUE(defaults->value(UserDefaults::spellChecking));
}

} // namespace

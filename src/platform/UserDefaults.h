#pragma once

#include "platform/AppearanceMode.h"

#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>

#include <memory>
#include <optional>

/** One stored setting: its key and the value that a missing or unreadable entry reads as. */
template <typename T>
struct DefaultsKey
{
    QLatin1StringView name;
    T defaultValue;
};

/** Keys made of one fixed prefix and a name given at use; each holds a byte document. */
struct DefaultsKeyFamily
{
    QLatin1StringView prefix;

    QString key(QStringView name) const { return prefix + name; }
};

/**
 * The application's settings, each key defined once below with its type and default, read and
 * written typed over one QSettings. Enumerations are stored as their readable text. Writes go
 * through the one shared instance, so `changed` reaches every open view that reads a key.
 */
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    static constexpr DefaultsKey<AppearanceMode> appearanceMode{
        QLatin1StringView("appearance.mode"), AppearanceMode::System};
    static constexpr DefaultsKey<bool> spellChecking{
        QLatin1StringView("textInput.spellChecking"), true};
    static constexpr DefaultsKey<bool> autoCorrection{
        QLatin1StringView("textInput.autoCorrection"), true};
    static constexpr DefaultsKey<bool> autoCapitalization{
        QLatin1StringView("textInput.autoCapitalization"), true};
    /** Raw text of the store selection; which texts count is the store selection's business. */
    static constexpr DefaultsKey<QLatin1StringView> selectedStore{
        QLatin1StringView("selectedStore"), QLatin1StringView()};
    static constexpr DefaultsKey<bool> productionStoreConnected{
        QLatin1StringView("productionStoreConnected"), false};
    /** The folder of the legacy export chosen last; the import's file chooser opens there. */
    static constexpr DefaultsKey<QLatin1StringView> importExportFolder{
        QLatin1StringView("import.exportFolder"), QLatin1StringView()};
    /** The 25 ASCII characters the sync server signs as the first line of its identity proof. */
    static constexpr DefaultsKey<QLatin1StringView> identityProofFormatTag{
        QLatin1StringView("sync.identityProofFormatTag"),
        QLatin1StringView("tandor-server-identity/v1")};
    /** The list state of one store, named by the store's key. */
    static constexpr DefaultsKeyFamily listState{QLatin1StringView("kvcrm.ui.")};
    /** The first list state document of a store that could not be read, kept for rescue. */
    static constexpr DefaultsKeyFamily unreadableListState{
        QLatin1StringView("kvcrm.ui.unreadable.")};
    /** Digest of the device token last taken over from a provisioning file, by store selection. */
    static constexpr DefaultsKeyFamily provisionedTokenDigest{
        QLatin1StringView("sync.provisionedTokenDigest.")};
    /** A window's frame as QWidget::saveGeometry() wrote it when the window last closed. */
    static constexpr DefaultsKeyFamily windowGeometry{QLatin1StringView("window.geometry.")};
    /** The widths the main window's sidebar and list column were dragged to; 0 until dragged. */
    static constexpr DefaultsKey<int> sidebarWidth{
        QLatin1StringView("window.sidebarWidth"), 0};
    static constexpr DefaultsKey<int> listColumnWidth{
        QLatin1StringView("window.listColumnWidth"), 0};

    explicit UserDefaults(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~UserDefaults() override;

    bool value(const DefaultsKey<bool> &key) const;
    void setValue(const DefaultsKey<bool> &key, bool value);

    int value(const DefaultsKey<int> &key) const;
    void setValue(const DefaultsKey<int> &key, int value);

    AppearanceMode value(const DefaultsKey<AppearanceMode> &key) const;
    void setValue(const DefaultsKey<AppearanceMode> &key, AppearanceMode value);

    QString value(const DefaultsKey<QLatin1StringView> &key) const;
    void setValue(const DefaultsKey<QLatin1StringView> &key, const QString &value);

    /** No value when nothing is stored; text that is not bytes reads as its UTF-8. */
    std::optional<QByteArray> data(const DefaultsKeyFamily &family, QStringView name) const;
    bool contains(const DefaultsKeyFamily &family, QStringView name) const;
    /** Hands the bytes to the settings; they reach the disk with the next sync(). */
    void setData(const DefaultsKeyFamily &family, QStringView name, const QByteArray &value);

    /** Removes the entry, so it reads as its default again. */
    template <typename T>
    void reset(const DefaultsKey<T> &key)
    {
        remove(key.name);
    }

    /** Writes pending changes to disk; false when the settings file could not be written. */
    bool sync();

Q_SIGNALS:
    /** A value was written or removed through this object. */
    void changed(const QString &key);

private:
    void write(QLatin1StringView key, const QVariant &value, bool readsDifferently);
    void remove(QLatin1StringView key);

    std::unique_ptr<QSettings> m_settings;
};

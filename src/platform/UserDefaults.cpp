#include "platform/UserDefaults.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QSettings> userDefaultsReopened(const QSettings &settings)
{
    if (settings.organizationName().isEmpty())
        return std::make_unique<QSettings>(settings.fileName(), settings.format());
    return std::make_unique<QSettings>(settings.format(), settings.scope(),
                                       settings.organizationName(), settings.applicationName());
}

} // namespace

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
}

UserDefaults::~UserDefaults() = default;

bool UserDefaults::value(const DefaultsKey<bool> &key) const
{
    const QVariant stored = m_settings->value(key.name);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::QString: {
        // Text files keep Booleans as words; anything else is not ours to guess.
        const QString text = stored.toString();
        if (text == u"true")
            return true;
        if (text == u"false")
            return false;
        return key.defaultValue;
    }
    default:
        return key.defaultValue;
    }
}

void UserDefaults::setValue(const DefaultsKey<bool> &key, bool value)
{
    write(key.name, value, this->value(key) != value);
}

int UserDefaults::value(const DefaultsKey<int> &key) const
{
    // Text files keep numbers as text.
    bool ok = false;
    const int stored = m_settings->value(key.name).toInt(&ok);
    return ok ? stored : key.defaultValue;
}

void UserDefaults::setValue(const DefaultsKey<int> &key, int value)
{
    write(key.name, value, this->value(key) != value);
}

AppearanceMode UserDefaults::value(const DefaultsKey<AppearanceMode> &key) const
{
    const QVariant stored = m_settings->value(key.name);
    if (stored.typeId() != QMetaType::QString)
        return key.defaultValue;
    return appearanceModeFromText(stored.toString());
}

void UserDefaults::setValue(const DefaultsKey<AppearanceMode> &key, AppearanceMode value)
{
    write(key.name, appearanceModeText(value), this->value(key) != value);
}

QString UserDefaults::value(const DefaultsKey<QLatin1StringView> &key) const
{
    const QVariant stored = m_settings->value(key.name);
    if (stored.typeId() != QMetaType::QString)
        return QString(key.defaultValue);
    return stored.toString();
}

void UserDefaults::setValue(const DefaultsKey<QLatin1StringView> &key, const QString &value)
{
    write(key.name, value, this->value(key) != value);
}

std::optional<QByteArray> UserDefaults::data(const DefaultsKeyFamily &family,
                                             QStringView name) const
{
    const QVariant stored = m_settings->value(family.key(name));
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        return std::nullopt;
    case QMetaType::QByteArray:
        return stored.toByteArray();
    default:
        // A hand-edited file may hold the document as plain text.
        return stored.toString().toUtf8();
    }
}

bool UserDefaults::contains(const DefaultsKeyFamily &family, QStringView name) const
{
    return m_settings->contains(family.key(name));
}

void UserDefaults::setData(const DefaultsKeyFamily &family, QStringView name,
                           const QByteArray &value)
{
    // Documents are compared by their owners; announcing each one would only wake readers.
    m_settings->setValue(family.key(name), value);
}

bool UserDefaults::sync()
{
    // QSettings keeps the first error for good; a fresh object on the same file reports this
    // attempt alone and takes over the values still waiting to be written.
    if (m_settings->status() != QSettings::NoError)
        m_settings = userDefaultsReopened(*m_settings);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void UserDefaults::write(QLatin1StringView key, const QVariant &value, bool readsDifferently)
{
    // Stored even when it reads the same (a default becomes explicit); announced only on change.
    m_settings->setValue(key, value);
    if (readsDifferently)
        Q_EMIT changed(QString(key));
}

void UserDefaults::remove(QLatin1StringView key)
{
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    // Callers compare the values they show, so an unchanged reading costs nothing.
    Q_EMIT changed(QString(key));
}

#include "moc_UserDefaults.cpp"

#include "features/shared/text/TextInputDefaults.h"

#include "platform/UserDefaults.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

namespace {

QPointer<UserDefaults> &installedTextInputDefaults()
{
    static QPointer<UserDefaults> defaults;
    return defaults;
}

} // namespace

void TextInputDefaults::install(UserDefaults *defaults)
{
    installedTextInputDefaults() = defaults;
}

UserDefaults *TextInputDefaults::installed()
{
    return installedTextInputDefaults().data();
}

UserDefaults &TextInputDefaults::current()
{
    if (UserDefaults *defaults = installed())
        return *defaults;
    static UserDefaults stored(std::make_unique<QSettings>());
    return stored;
}

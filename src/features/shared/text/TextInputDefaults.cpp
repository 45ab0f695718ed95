/*
 * Keeps one process-wide QPointer to the installed defaults, so the lookup gives null before
 * installation and also after that object is destroyed.
 */
#include "features/shared/text/TextInputDefaults.h"

#include "platform/UserDefaults.h"

#include <QtCore/QPointer>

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

#include "features/shared/brand/SymbolIcon.h"

#include "features/shared/brand/SymbolIconEngine.h"

#include <QtCore/QFile>
#include <QtCore/QHash>

#include <mutex>

using namespace Qt::StringLiterals;

// The resource is linked from a static library, so it must be pulled in by name (and outside
// any namespace, as the macro declares the loader).
static void loadSymbolResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {

QString ownPath(QStringView symbolName)
{
    return u":/symbols/"_s + symbolName + u".svg"_s;
}

} // namespace

QIcon SymbolIcon::icon(QStringView symbolName)
{
    return make(symbolName, std::nullopt);
}

QIcon SymbolIcon::icon(QStringView symbolName, const QColor &tint)
{
    return make(symbolName, tint);
}

bool SymbolIcon::isKnown(QStringView symbolName)
{
    loadSymbolResources();
    // Refuse names that would reach into other resource folders.
    if (symbolName.isEmpty() || symbolName.contains(u'/') || symbolName.startsWith(u'_'))
        return false;
    return QFile::exists(ownPath(symbolName));
}

QString SymbolIcon::resourcePath(QStringView symbolName)
{
    // Asked on every paint of a tag chip; the resources stay as they are while the program runs.
    static std::mutex lock;
    static QHash<QString, QString> paths;
    const std::lock_guard guard(lock);
    const QString name = symbolName.toString();
    if (const auto found = paths.constFind(name); found != paths.cend())
        return *found;
    const QString path = isKnown(symbolName) ? ownPath(symbolName) : fallbackResourcePath();
    paths.insert(name, path);
    return path;
}

QString SymbolIcon::fallbackResourcePath()
{
    loadSymbolResources();
    return u":/symbols/_fallback.svg"_s;
}

QIcon SymbolIcon::make(QStringView symbolName, std::optional<QColor> tint)
{
    return QIcon(new SymbolIconEngine(resourcePath(symbolName), tint));
}

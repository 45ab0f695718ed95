#pragma once

#include <QtGui/QColor>
#include <QtGui/QIcon>

#include <optional>

/**
 * The icon of a symbol name ("person.2", "calendar", ...). Symbol names are data; the table in
 * symbols/symbols.txt maps each to one bundled SVG. A name outside the table draws the fallback.
 */
class SymbolIcon
{
public:
    SymbolIcon() = delete;

    /** Drawn in the text colour of the application palette at the time it is painted. */
    static QIcon icon(QStringView symbolName);
    /** Drawn in a fixed colour, e.g. a brand colour. */
    static QIcon icon(QStringView symbolName, const QColor &tint);

    static bool isKnown(QStringView symbolName);
    /** The bundled SVG the name draws: its own, or the fallback's. */
    static QString resourcePath(QStringView symbolName);
    static QString fallbackResourcePath();

private:
    static QIcon make(QStringView symbolName, std::optional<QColor> tint);
};

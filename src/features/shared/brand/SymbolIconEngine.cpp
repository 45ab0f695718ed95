/*
 * Renders one SVG resource as a tinted pixmap for QIcon. Both paint() and pixmap() end in
 * scaledPixmap(), which asks tintFor() for the colour, looks in the application-wide QPixmapCache
 * and rasterises only on a miss. The tint is resolved on each request and is part of the cache
 * key, so a palette change leads to a new drawing without any entry being invalidated.
 */
#include "features/shared/brand/SymbolIconEngine.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmapCache>
#include <QtSvg/QSvgRenderer>

using namespace Qt::StringLiterals;

SymbolIconEngine::SymbolIconEngine(QString resourcePath, std::optional<QColor> tint)
    : m_resourcePath(std::move(resourcePath))
    , m_tint(std::move(tint))
{
}

void SymbolIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                             QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

QPixmap SymbolIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State,
                                       qreal scale)
{
    // Logical size times ratio gives device pixels: 16x16 at 2.0 is drawn as 32x32.
    const QSize pixels = size * scale;
    if (pixels.isEmpty())
        return {};
    const QColor tint = tintFor(mode);
    const QString cacheKey = u"symbol:"_s + m_resourcePath + u':' + QString::number(pixels.width())
        + u'x' + QString::number(pixels.height()) + u':' + QString::number(tint.rgba(), 16);
    QPixmap result;
    if (QPixmapCache::find(cacheKey, &result))
        return result;

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the tinting below relies on the background
    // having zero alpha.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(m_resourcePath);
    if (renderer.isValid()) {
        // Keep the drawing's proportions, centred in the requested square.
        QSizeF drawn = renderer.defaultSize();
        // A 20x10 drawing in 32x32 pixels grows to 32x16, so the target starts 8 pixels down.
        drawn.scale(pixels, Qt::KeepAspectRatio);
        const QRectF target((pixels.width() - drawn.width()) / 2,
                            (pixels.height() - drawn.height()) / 2, drawn.width(), drawn.height());
        QPainter painter(&image);
        renderer.render(&painter, target);
        // SourceIn keeps the alpha already in the image and replaces its colour, so the fill tints
        // only the drawn shapes; with the default mode it would paint a solid rectangle.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(scale);
    QPixmapCache::insert(cacheKey, result);
    return result;
}

QIconEngine *SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(m_resourcePath, m_tint);
}

QString SymbolIconEngine::key() const
{
    return u"SymbolIconEngine"_s;
}

bool SymbolIconEngine::isNull()
{
    return !QFile::exists(m_resourcePath);
}

QColor SymbolIconEngine::tintFor(QIcon::Mode mode) const
{
    const QPalette palette = QGuiApplication::palette();
    // Tested before the fixed tint, so a brand-coloured icon is dimmed too when disabled.
    // Selection is tested after it, so a fixed tint survives being selected.
    if (mode == QIcon::Disabled)
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    if (m_tint)
        return *m_tint;
    if (mode == QIcon::Selected)
        return palette.color(QPalette::HighlightedText);
    return palette.color(QPalette::WindowText);
}

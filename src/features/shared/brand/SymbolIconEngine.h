#pragma once

#include <QtGui/QColor>
#include <QtGui/QIconEngine>

#include <optional>

/**
 * Draws a one-colour SVG (the alpha of its shapes) in a tint: a fixed colour, or else the
 * palette colour for the icon mode read when painting, so icons follow light and dark palettes.
 */
class SymbolIconEngine : public QIconEngine
{
public:
    SymbolIconEngine(QString resourcePath, std::optional<QColor> tint);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QColor tintFor(QIcon::Mode mode) const;

    QString m_resourcePath;
    std::optional<QColor> m_tint;
};

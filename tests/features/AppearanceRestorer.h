#pragma once

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

/** Puts back the palette and style a chosen appearance replaces for the whole program. */
class AppearanceRestorer
{
public:
    AppearanceRestorer() : m_palette(QApplication::palette()), m_style(QApplication::style()->name()) {}
    ~AppearanceRestorer()
    {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }
    AppearanceRestorer(const AppearanceRestorer &) = delete;
    AppearanceRestorer &operator=(const AppearanceRestorer &) = delete;

private:
    QPalette m_palette;
    QString m_style;
};

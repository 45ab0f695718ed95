#include "features/shared/brand/AppPalette.h"

#include "features/shared/brand/Brand.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void setBrandRoles(QPalette &palette, Brand::Appearance appearance)
{
    const QColor accent = Brand::color(Brand::Color::Accent, appearance);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, Brand::color(Brand::Color::Gold, appearance));
    palette.setColor(QPalette::HighlightedText,
                     appearance == Brand::Appearance::Dark ? QColor(0x10, 0x20, 0x20) : QColor(Qt::white));
}

// Secondary texts are small, so they keep the 4.5:1 contrast of body text against the window,
// the lists and the sidebar; disabled ones keep the style's fainter colour.
void setSecondaryText(QPalette &palette, const QColor &color)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::PlaceholderText, color);
}

// The palette the platform gave, taken before the first of ours replaces it.
const QPalette &systemPalette()
{
    static const QPalette palette = QApplication::palette();
    return palette;
}

} // namespace

QPalette AppPalette::light()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    QPalette palette = fusion ? fusion->standardPalette() : QPalette(QColor(0xef, 0xef, 0xef));
    setBrandRoles(palette, Brand::Appearance::Light);
    setSecondaryText(palette, QColor(0x5f, 0x5f, 0x5f));
    return palette;
}

QPalette AppPalette::dark()
{
    const QColor window(0x2b, 0x2e, 0x31);
    const QColor base(0x1f, 0x21, 0x23);
    const QColor button(0x35, 0x38, 0x3c);
    const QColor text(0xe8, 0xe8, 0xe8);
    const QColor disabledText(0x7c, 0x80, 0x85);

    QPalette palette(text, button, button.lighter(130), button.darker(150), button.darker(120),
                     text, text, base, window);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Column dividers and panel borders; the derived mid tone would vanish into the window.
    palette.setColor(QPalette::Mid, QColor(0x57, 0x5b, 0x60));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    setBrandRoles(palette, Brand::Appearance::Dark);
    setSecondaryText(palette, QColor(0xa0, 0xa4, 0xa9));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, button);
    return palette;
}

QColor AppPalette::sidebarBackground(const QPalette &palette)
{
    // A shade apart from the columns beside it.
    const QColor shade = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    constexpr float share = 0.04f;
    return QColor::fromRgbF(window.redF() + (shade.redF() - window.redF()) * share,
                            window.greenF() + (shade.greenF() - window.greenF()) * share,
                            window.blueF() + (shade.blueF() - window.blueF()) * share);
}

QPalette AppPalette::forMode(AppearanceMode mode, const QPalette &systemPalette)
{
    switch (mode) {
    case AppearanceMode::Light:
        return light();
    case AppearanceMode::Dark:
        return dark();
    case AppearanceMode::System:
        break;
    }
    return Brand::appearanceOf(systemPalette) == Brand::Appearance::Dark ? dark() : light();
}

void AppPalette::apply(AppearanceMode mode)
{
    const QPalette &system = systemPalette();
    QApplication::setStyle(u"Fusion"_s);
    QApplication::setPalette(forMode(mode, system));
    // A style sheet fixes the palette its widget had when it was polished (palette() colours in
    // the sheet included); taken off and put back, the widget and its children take the new one.
    for (QWidget *widget : QApplication::allWidgets()) {
        const QString sheet = widget->styleSheet();
        if (sheet.isEmpty())
            continue;
        widget->setStyleSheet(QString());
        widget->setStyleSheet(sheet);
    }
}

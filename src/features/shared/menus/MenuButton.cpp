#include "features/shared/menus/MenuButton.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionToolButton>

namespace {

// The press that closed the menu reaches the button right after; it must not reopen it.
constexpr qint64 menuButtonReopenGuardMs = 250;

} // namespace

MenuButton::MenuButton(QMenu *menu, QWidget *parent)
    : QToolButton(parent)
    , m_menu(menu)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QToolButton::pressed, this, [this] {
        if (m_closed.isValid() && m_closed.elapsed() < menuButtonReopenGuardMs && underMouse()) {
            setDown(false);
            return;
        }
        openMenu();
    });
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        m_closed.start();
        setDown(false);
    });
}

void MenuButton::openMenu()
{
    if (m_menu->isVisible())
        return;
    setDown(true);
    // The menu moves itself back onto the screen.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

QSize MenuButton::sizeHint() const
{
    // Room for the arrow the style draws in the corner.
    QSize size = QToolButton::sizeHint();
    size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this) - 4;
    return size;
}

void MenuButton::initStyleOption(QStyleOptionToolButton *option) const
{
    QToolButton::initStyleOption(option);
    option->features |= QStyleOptionToolButton::HasMenu;
}

#include "moc_MenuButton.cpp"

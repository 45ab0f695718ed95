#pragma once

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QToolButton>

class QMenu;

/**
 * A tool button with a menu arrow that opens its menu with popup(), so no nested event loop
 * runs while the menu is open. A click on the button while its menu is open only closes it.
 */
class MenuButton : public QToolButton
{
    Q_OBJECT

public:
    explicit MenuButton(QMenu *menu, QWidget *parent = nullptr);

    QMenu *popupMenu() const { return m_menu; }
    /** Below the button. */
    void openMenu();

    QSize sizeHint() const override;

protected:
    void initStyleOption(QStyleOptionToolButton *option) const override;

private:
    QMenu *m_menu;
    QElapsedTimer m_closed;
};

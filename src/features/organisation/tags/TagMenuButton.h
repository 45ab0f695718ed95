#pragma once

#include "domain/tags/TagMenuModel.h"
#include "features/shared/menus/MenuButton.h"
#include "features/shared/menus/TagContextMenuItems.h"

#include <functional>

class CRMRepository;
class LiveMenu;

/**
 * A pull-down button with a card's tag menu. The menu reads its content when it opens and
 * again when a save lands while it is open; it also opens on right click, the Menu key and
 * Shift+F10.
 */
class TagMenuButton : public MenuButton
{
    Q_OBJECT

public:
    using Source = std::function<TagMenuModel()>;

    TagMenuButton(const QString &title, const QString &symbolName, CRMRepository &repository,
                  Source source, TagContextMenuItems::Perform perform, QWidget *parent = nullptr);

    LiveMenu *menu() const { return m_menu; }
    /** At a point on the screen, e.g. where the card was right-clicked. */
    void openMenuAt(const QPoint &globalPos);
    /** Opens the menu on Shift+F10 anywhere inside `area`; one area per key and window part. */
    void openOnShiftF10(QWidget *area);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    LiveMenu *m_menu;
};

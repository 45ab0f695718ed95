#pragma once

#include "features/shared/menus/RowMenuHost.h"
#include "features/shop/products/ShopProductTableModel.h"

#include <QtWidgets/QWidget>

#include <functional>

class ContentUnavailableView;
class QTableView;
class ShopProductPageModel;
struct ShopTableOverlay;

/**
 * The table part of the product and stock tabs: the rows with single selection kept by product
 * id, sorting by header, the placeholder over the table, the row menu (right click, the Menu
 * key) and the primary action (double click, Return). The menu and the action receive ids only.
 */
class ShopProductTable : public QWidget
{
    Q_OBJECT

public:
    using Menu = std::function<QList<MenuEntry>(const QList<QUuid> &ids)>;
    using Overlay = std::function<std::optional<ShopTableOverlay>()>;
    using Open = std::function<void(const QUuid &id)>;

    ShopProductTable(ShopProductPageModel &model, ShopProductTableModel::Layout layout,
                     Overlay overlay, Menu menu, Open primaryAction, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    ShopProductTableModel &tableModel() const { return *m_rows; }
    ContentUnavailableView *placeholder() const { return m_placeholder; }
    RowMenuHost &menuHost() { return m_menu; }
    std::optional<QUuid> selection() const { return m_selection; }

    /** The menu of a row as the right click opens it, at a point of the table's viewport. */
    void openRowMenu(const QPoint &viewportPosition);

Q_SIGNALS:
    /** The placeholder's button was pressed. */
    void placeholderAction();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRows();
    void showSortIndicator();

    ShopProductPageModel &m_model;
    Overlay m_overlay;
    Menu m_menuSource;
    Open m_primaryAction;
    ShopProductTableModel *m_rows;
    QTableView *m_table;
    ContentUnavailableView *m_placeholder;
    RowMenuHost m_menu{this};
    std::optional<QUuid> m_selection;
};

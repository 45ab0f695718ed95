#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtWidgets/QAbstractButton>

class SymbolLabel;

/**
 * A row that opens a card on the current card stack: the card window's own when the row is
 * inside one, else the main window's. A new window is offered only by its context menu.
 */
class CardLinkRow : public QAbstractButton
{
    Q_OBJECT

public:
    /** The margin around the row that still counts as the row. */
    static constexpr int rowPadding = 8;

    /** Takes ownership of label; `name` says what the row opens, as "Tier Bello öffnen". */
    CardLinkRow(const DetailRoute &route, QWidget *label, const QString &name, QWidget *parent = nullptr);

    const DetailRoute &route() const { return m_route; }

    /** Pushes the route onto the nearest card stack; nothing without one. */
    void open();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DetailRoute m_route;
};

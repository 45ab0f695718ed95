#pragma once

#include <QtWidgets/QFrame>

struct ShopSaleFacts;

/** One purchase on a card: when, what, status and total; a click, Return or Space opens it. */
class ShopPurchaseRow : public QFrame
{
    Q_OBJECT

public:
    explicit ShopPurchaseRow(const ShopSaleFacts &sale, QWidget *parent = nullptr);

Q_SIGNALS:
    void open();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

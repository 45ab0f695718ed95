#pragma once

#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class ShopSaleFormModel;
class ShopSearchField;

/** One line of the sale form: product, quantity, unit price, line total and remove. */
class ShopSaleLineEditor : public QWidget
{
    Q_OBJECT

public:
    ShopSaleLineEditor(ShopSaleFormModel &model, const QUuid &lineID, QWidget *parent = nullptr);

    const QUuid &lineID() const { return m_lineID; }
    /** Shows the line as the model holds it; fields being typed in keep their cursor. */
    void refresh();

    ShopSearchField *productField() const { return m_product; }
    QSpinBox *quantityField() const { return m_quantity; }
    QLineEdit *priceField() const { return m_price; }
    QLabel *totalLabel() const { return m_total; }
    QToolButton *removeButton() const { return m_remove; }

private:
    ShopSaleFormModel &m_model;
    QUuid m_lineID;
    ShopSearchField *m_product;
    QSpinBox *m_quantity;
    QLineEdit *m_price;
    QLabel *m_total;
    QToolButton *m_remove;
};

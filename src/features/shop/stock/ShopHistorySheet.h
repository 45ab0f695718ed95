#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;
class ShopHistoryModel;
class ShopStore;

/**
 * "Verlauf": a product's stock on this device and the movements behind it, newest first. It
 * only reads, follows every commit while open and closes with "Fertig" or Esc.
 */
class ShopHistorySheet : public QDialog
{
    Q_OBJECT

public:
    ShopHistorySheet(ShopStore &store, const QUuid &productID, QWidget *parent = nullptr);

    ShopHistoryModel &model() const { return *m_model; }
    QLabel *productLabel() const { return m_product; }
    QLabel *stockLabel() const { return m_stock; }
    QLabel *loadErrorLabel() const { return m_loadError; }
    QPushButton *doneButton() const { return m_done; }
    /** One widget per movement row, in order; the empty text while there is none. */
    QList<QWidget *> movementRows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showModel();

    ShopHistoryModel *m_model;
    QLabel *m_product;
    QLabel *m_stock;
    QLabel *m_loadError;
    QVBoxLayout *m_movements;
    QList<QWidget *> m_rows;
    QPushButton *m_done;
};

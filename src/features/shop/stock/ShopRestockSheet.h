#pragma once

#include "features/shared/forms/FormSheet.h"

#include <memory>

class FormLoadErrorSection;
class LabeledTextField;
class QLabel;
class ShopStockFormModel;
class SyncStatusSource;

/** The sheet of a goods receipt or a stock correction; it owns the model of its one opening. */
class ShopRestockSheet : public FormSheet
{
    Q_OBJECT

public:
    /** `status` gives the last completed sync of the correction's footer. */
    ShopRestockSheet(std::unique_ptr<ShopStockFormModel> model, SyncStatusSource &status,
                     QWidget *parent = nullptr);
    ~ShopRestockSheet() override;

    ShopStockFormModel &model() const { return *m_model; }
    QLabel *productLabel() const { return m_product; }
    QLabel *stockLabel() const { return m_stock; }
    LabeledTextField *quantityField() const { return m_quantity; }
    LabeledTextField *noteField() const { return m_note; }
    QLabel *previewLabel() const { return m_preview; }
    QLabel *footerLabel() const { return m_footer; }

private:
    void showLoaded();
    void showPreview();

    std::unique_ptr<ShopStockFormModel> m_model;
    QLabel *m_product;
    QLabel *m_stock;
    LabeledTextField *m_quantity;
    LabeledTextField *m_note;
    QLabel *m_preview;
    QLabel *m_footer;
    FormLoadErrorSection *m_loadError;
};

/*
 * Declares the sheet in which a product is created or edited, with accessors that hand out its
 * input widgets and its form model. The model moves in through the constructor and is destroyed
 * with the sheet, so neither the reference from model() nor the field pointers may be kept longer
 * than the sheet lives.
 */
#pragma once

#include "features/shared/forms/FormSheet.h"

#include <memory>

class LabeledTextField;
class NoteTextView;
class QCheckBox;
class QLabel;
class ShopProductFormModel;

/** The product form's sheet; it owns the model of its one opening. */
class ShopProductFormView : public FormSheet
{
    Q_OBJECT

public:
    ShopProductFormView(std::unique_ptr<ShopProductFormModel> model, QWidget *parent = nullptr);
    /* Has no body here because ShopProductFormModel is just forward-declared: deleting it through
       the unique_ptr needs the complete type. */
    ~ShopProductFormView() override;

    ShopProductFormModel &model() const { return *m_model; }
    LabeledTextField *nameField() const { return m_name; }
    LabeledTextField *brandField() const { return m_brand; }
    LabeledTextField *salePriceField() const { return m_salePrice; }
    LabeledTextField *purchasePriceField() const { return m_purchasePrice; }
    LabeledTextField *minimumStockField() const { return m_minimumStock; }
    /** Null when editing: the opening stock is given only when a product is created. */
    LabeledTextField *openingStockField() const { return m_openingStock; }
    QCheckBox *activeSwitch() const { return m_active; }
    NoteTextView *noteField() const { return m_note; }
    QLabel *duplicateHintLabel() const { return m_duplicateHint; }

private:
    QWidget *makeContent();
    void showDuplicateHint();

    std::unique_ptr<ShopProductFormModel> m_model;
    LabeledTextField *m_name = nullptr;
    LabeledTextField *m_brand = nullptr;
    LabeledTextField *m_salePrice = nullptr;
    LabeledTextField *m_purchasePrice = nullptr;
    LabeledTextField *m_minimumStock = nullptr;
    LabeledTextField *m_openingStock = nullptr;
    QCheckBox *m_active = nullptr;
    NoteTextView *m_note = nullptr;
    QWidget *m_duplicateHintRow = nullptr;
    QLabel *m_duplicateHint = nullptr;
};

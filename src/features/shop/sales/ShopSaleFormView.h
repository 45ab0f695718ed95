/*
 * Declares the widget that takes in one sale: a list of line editors plus client, visit, payment,
 * date and note fields around a ShopSaleFormModel. The view can work on a port the caller keeps or
 * on one it owns itself, depending on the constructor. The editors sit in a hash by id, so there
 * is at most one per id, and the accessors hand out the child widgets themselves rather than
 * copies of their values.
 */
#pragma once

#include <QtCore/QHash>
#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class DateField;
class InlineNotice;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ShopSaleFormModel;
class ShopSaleLineEditor;
class ShopSalesPort;
class ShopSearchField;

/**
 * The "Verkauf" tab: the counter form of one sale. Its host calls reload() on every repository
 * revision; the draft survives reloads.
 */
class ShopSaleFormView : public QWidget
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    /* The port is borrowed here, so the caller must keep it alive for as long as the view uses it. */
    ShopSaleFormView(ShopSalesPort &port, Now now = {}, QWidget *parent = nullptr);
    /** Keeps the port for its own lifetime. */
    ShopSaleFormView(std::unique_ptr<ShopSalesPort> port, Now now = {}, QWidget *parent = nullptr);
    /* Defined out of line because ShopSalesPort is only forward-declared here, and unique_ptr
       needs the complete type to delete it. */
    ~ShopSaleFormView() override;

    ShopSaleFormModel &model() const { return *m_model; }
    void reload();

    QList<ShopSaleLineEditor *> lineEditors() const;
    QPushButton *addLineButton() const { return m_addLine; }
    ShopSearchField *clientField() const { return m_client; }
    QComboBox *visitPicker() const { return m_visit; }
    QButtonGroup *paymentButtons() const { return m_payment; }
    DateField *dateField() const { return m_date; }
    QLineEdit *noteField() const { return m_note; }
    QLabel *totalLabel() const { return m_total; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *sellButton() const { return m_sell; }
    InlineNotice *savedNotice() const { return m_saved; }
    InlineNotice *loadErrorNotice() const { return m_loadError; }
    QLabel *noProductsHint() const { return m_noProducts; }
    InlineNotice *stockWarning() const { return m_stockWarning; }
    QLabel *paymentHint() const { return m_paymentHint; }

private:
    void refresh();
    void syncLines();
    void sell();

    /* Released before the QWidget base deletes the child widgets, so no child may use the port in
       its own destructor. */
    std::unique_ptr<ShopSalesPort> m_ownedPort;
    ShopSaleFormModel *m_model;
    InlineNotice *m_loadError;
    InlineNotice *m_saved;
    QLabel *m_noProducts;
    QVBoxLayout *m_lines;
    /* QHash has no defined iteration order, so the order of the lines on screen must not be taken
       from it. */
    QHash<QUuid, ShopSaleLineEditor *> m_editors;
    QPushButton *m_addLine;
    InlineNotice *m_stockWarning;
    ShopSearchField *m_client;
    QComboBox *m_visit;
    QButtonGroup *m_payment;
    DateField *m_date;
    QLineEdit *m_note;
    QLabel *m_paymentHint;
    QLabel *m_total;
    QPushButton *m_clear;
    QPushButton *m_sell;
    bool m_errorShown = false;
};

#pragma once

#include <QtWidgets/QDialog>

#include <memory>

class ColorChoice;
class CRMRepository;
class InlineNotice;
class LabeledTextField;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QuickTagPreview;
class QuickTagSheetModel;
struct QuickTagRequest;

/**
 * The small sheet that creates a flag or group and gives it to one card in one step, or gives
 * the existing one of that kind and name. While shown it counts as an open form.
 */
class QuickTagSheet : public QDialog
{
    Q_OBJECT

public:
    /** Opens the sheet window-modal over parent with open(); it deletes itself when closed. */
    static QuickTagSheet *present(CRMRepository &repository, const QuickTagRequest &request,
                                  QWidget *parent);

    QuickTagSheet(CRMRepository &repository, const QuickTagRequest &request,
                  QWidget *parent = nullptr);
    ~QuickTagSheet() override;

    QuickTagSheetModel &model() const { return *m_model; }
    QLineEdit *nameField() const;
    /** One per symbol of TagIcon::choices(); empty for a group. */
    const QList<QAbstractButton *> &iconButtons() const { return m_iconButtons; }
    /** Null for a flag. */
    ColorChoice *colorChoice() const { return m_color; }
    QuickTagPreview *preview() const { return m_preview; }
    InlineNotice *existingLine() const { return m_existing; }
    InlineNotice *lookupErrorLine() const { return m_lookupError; }
    InlineNotice *messageLine() const { return m_message; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }

    /** "Erstellen & zuweisen": closes on success, else shows why and keeps the input. */
    void requestCreate();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addSymbolGrid(QVBoxLayout &layout);
    void addColorRow(QVBoxLayout &layout);
    void showModel();
    void leaveRegistry();

    std::unique_ptr<QuickTagSheetModel> m_model;
    LabeledTextField *m_name;
    QList<QAbstractButton *> m_iconButtons;
    QWidget *m_colorRow = nullptr;
    ColorChoice *m_color = nullptr;
    InlineNotice *m_existing;
    QuickTagPreview *m_preview;
    InlineNotice *m_lookupError;
    InlineNotice *m_message;
    QPushButton *m_create;
    QPushButton *m_cancel;
    /** Counted among the open forms, so the store is not closed under the sheet. */
    quint64 m_registration = 0;
};

#pragma once

#include <QtWidgets/QDialog>

class EditFormModel;
class OpenFormRegistry;
class QPushButton;

/**
 * The frame of every edit sheet: the form's sections with "Abbrechen" and "Speichern", a
 * confirmation before unsaved input is thrown away, and the alert of a failed save. It is a
 * window-modal dialog; open it with open(). While shown it is counted in the registry.
 */
class FormSheet : public QDialog
{
    Q_OBJECT

public:
    /** Takes ownership of content; the form must outlive the sheet. */
    FormSheet(const QString &title, EditFormModel *form, QWidget *content,
              QWidget *parent = nullptr, OpenFormRegistry *registry = nullptr);
    ~FormSheet() override;

    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    /** "Speichern": closes the sheet when the form saved, else shows its error. */
    void requestSave();
    /** "Abbrechen", Esc and the close button: asks first when there is unsaved input. */
    void requestCancel();

    /** Goes through "Abbrechen" rather than closing at once. */
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateState();
    void presentErrorIfRaised();
    void leaveRegistry();

    EditFormModel *m_form;
    OpenFormRegistry *m_registry;
    QPushButton *m_save;
    QPushButton *m_cancel;
    quint64 m_registration = 0;
    bool m_saving = false;
    bool m_presentingError = false;
    bool m_askingToDiscard = false;
};

#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

struct ContactDraft;
class ClientFormModel;
class ContactRowEditor;
class FormLoadErrorSection;
class LabeledTextField;
class NoteEditor;
class QPushButton;
class QVBoxLayout;
class UserDefaults;

/** The sections of the client form, bound to its model both ways. */
class ClientFormContent : public QWidget
{
    Q_OBJECT

public:
    ClientFormContent(ClientFormModel &model, UserDefaults &defaults, QWidget *parent = nullptr);

    FormLoadErrorSection *loadError() const { return m_loadError; }
    LabeledTextField *nameField() const { return m_name; }
    LabeledTextField *cityField() const { return m_city; }
    /** In the draft's order. */
    const QList<ContactRowEditor *> &contactRows() const { return m_rows; }
    QPushButton *addContactButton() const { return m_addContact; }
    NoteEditor *noteEditor() const { return m_note; }

private:
    void showDraft();
    /** Adds editors for new rows and drops those of removed ones; kept editors keep focus. */
    void syncRows();
    ContactRowEditor *makeRow(const ContactDraft &row);
    void orderFocus();

    ClientFormModel &m_model;
    FormLoadErrorSection *m_loadError;
    LabeledTextField *m_name;
    LabeledTextField *m_city;
    QVBoxLayout *m_rowList;
    QList<ContactRowEditor *> m_rows;
    QPushButton *m_addContact;
    NoteEditor *m_note;
};

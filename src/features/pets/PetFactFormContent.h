#pragma once

#include <QtWidgets/QWidget>

class FormLoadErrorSection;
class FormSection;
class InlineNotice;
class LabeledTextField;
class NoteEditor;
class PetFactFormModel;
class QButtonGroup;
class QCheckBox;
class DateField;
class QLabel;
class QRadioButton;
class UserDefaults;

/** The two sections of the fact form, bound to its model both ways. */
class PetFactFormContent : public QWidget
{
    Q_OBJECT

public:
    PetFactFormContent(PetFactFormModel &model, UserDefaults &defaults, QWidget *parent = nullptr);

    FormLoadErrorSection *loadError() const { return m_loadError; }
    FormSection *valueSection() const { return m_valueSection; }
    /** Null for a rabies fact. */
    LabeledTextField *valueField() const { return m_value; }
    /** "Ja" and "Nein"; empty unless the fact is a rabies answer. */
    const QList<QRadioButton *> &rabiesButtons() const { return m_rabies; }
    /** The "Erkannt" value of a weight; hidden unless the text reads as one. */
    QLabel *recognizedWeight() const { return m_recognized; }
    /** Why the value cannot be saved; hidden while it can. */
    InlineNotice *issueLine() const { return m_issue; }
    QCheckBox *dateSwitch() const { return m_hasDate; }
    DateField *dateEdit() const { return m_date; }
    NoteEditor *noteEditor() const { return m_note; }

private:
    void showDraft();

    PetFactFormModel &m_model;
    FormLoadErrorSection *m_loadError;
    FormSection *m_valueSection;
    LabeledTextField *m_value = nullptr;
    QList<QRadioButton *> m_rabies;
    QButtonGroup *m_rabiesGroup = nullptr;
    QWidget *m_recognizedRow = nullptr;
    QLabel *m_recognized = nullptr;
    InlineNotice *m_issue;
    FormSection *m_daySection;
    QCheckBox *m_hasDate;
    DateField *m_date;
    NoteEditor *m_note;
};

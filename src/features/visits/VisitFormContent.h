#pragma once

#include <QtWidgets/QWidget>

class DurationField;
class FormLoadErrorSection;
class FormSection;
class LabeledTextField;
class NamedMultilineField;
class NoteEditor;
class QComboBox;
class DateField;
class QLabel;
class QPushButton;
class UserDefaults;
class ValueRow;
class VisitFormModel;
class VisitPetPicker;

/** The sections of the visit form, bound to its model both ways. */
class VisitFormContent : public QWidget
{
    Q_OBJECT

public:
    /** Which of the care fields the store and its server allow. */
    struct CareFields
    {
        bool careProducts = true;
        bool clipperBlades = true;
    };

    VisitFormContent(VisitFormModel &model, CareFields careFields, UserDefaults &defaults,
                     QWidget *parent = nullptr);

    FormLoadErrorSection *loadError() const { return m_loadError; }
    /** Null unless the pet of a new visit is still to be chosen among pets. */
    VisitPetPicker *petPicker() const { return m_petPicker; }
    /** Null unless the pet is fixed. */
    ValueRow *fixedPet() const { return m_fixedPet; }
    /** Null unless there is no pet to choose. */
    QLabel *noPetsHint() const { return m_noPetsHint; }
    /** Shown while the draft has no date; the date edit otherwise. */
    QPushButton *setDateButton() const { return m_setDate; }
    DateField *dateEdit() const { return m_date; }
    QComboBox *statusBox() const { return m_status; }
    NamedMultilineField *serviceField() const { return m_service; }
    /** Null when the store does not offer the field. */
    NamedMultilineField *careProductsField() const { return m_careProducts; }
    NamedMultilineField *clipperBladesField() const { return m_clipperBlades; }
    DurationField *durationField() const { return m_duration; }
    LabeledTextField *durationSourceField() const { return m_durationSource; }
    LabeledTextField *amountField() const { return m_amount; }
    LabeledTextField *tipField() const { return m_tip; }
    QComboBox *paymentBox() const { return m_payment; }
    NoteEditor *visitNoteEditor() const { return m_visitNote; }
    NoteEditor *behaviorNoteEditor() const { return m_behaviorNote; }
    /** Null without provenance. */
    FormSection *provenanceSection() const { return m_provenance; }
    /** Where the keyboard starts: the first input of the form. */
    QWidget *firstField() const;

private:
    using TextSetter = void (VisitFormModel::*)(const QString &);

    NamedMultilineField *addTextRow(FormSection *section, NamedMultilineField *field,
                                    TextSetter set);
    LabeledTextField *addLineRow(FormSection *section, LabeledTextField *field, TextSetter set);
    FormSection *petSection();
    FormSection *visitSection(CareFields careFields);
    FormSection *durationSection();
    FormSection *amountSection();
    FormSection *notesSection(UserDefaults &defaults);
    FormSection *originSection();
    void showDraft();

    VisitFormModel &m_model;
    FormLoadErrorSection *m_loadError = nullptr;
    VisitPetPicker *m_petPicker = nullptr;
    ValueRow *m_fixedPet = nullptr;
    QLabel *m_noPetsHint = nullptr;
    QPushButton *m_setDate = nullptr;
    DateField *m_date = nullptr;
    QComboBox *m_status = nullptr;
    NamedMultilineField *m_service = nullptr;
    NamedMultilineField *m_careProducts = nullptr;
    NamedMultilineField *m_clipperBlades = nullptr;
    DurationField *m_duration = nullptr;
    LabeledTextField *m_durationSource = nullptr;
    LabeledTextField *m_amount = nullptr;
    LabeledTextField *m_tip = nullptr;
    QComboBox *m_payment = nullptr;
    NoteEditor *m_visitNote = nullptr;
    NoteEditor *m_behaviorNote = nullptr;
    FormSection *m_provenance = nullptr;
};

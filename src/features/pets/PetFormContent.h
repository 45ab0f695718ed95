#pragma once

#include <QtWidgets/QWidget>

class FormLoadErrorSection;
class LabeledTextField;
class NoteEditor;
class OwnerPicker;
class PetFormModel;
class QComboBox;
class QLabel;
class UserDefaults;

/** The sections of the pet form, bound to its model both ways. */
class PetFormContent : public QWidget
{
    Q_OBJECT

public:
    PetFormContent(PetFormModel &model, UserDefaults &defaults, QWidget *parent = nullptr);

    FormLoadErrorSection *loadError() const { return m_loadError; }
    /** The fixed owner's value; null unless the owner is given or the pet exists. */
    QLabel *fixedOwner() const { return m_fixedOwner; }
    /** Null unless a new pet's owner is to be picked among existing clients. */
    OwnerPicker *ownerPicker() const { return m_ownerPicker; }
    /** "Noch keine Kunden vorhanden. …"; null unless there is nobody to pick and no load error. */
    QLabel *noOwners() const { return m_noOwners; }
    /** Null in create mode. */
    QLabel *ownerFooter() const { return m_ownerFooter; }
    LabeledTextField *nameField() const { return m_name; }
    QComboBox *speciesBox() const { return m_species; }
    LabeledTextField *breedField() const { return m_breed; }
    QComboBox *sexBox() const { return m_sex; }
    NoteEditor *noteEditor() const { return m_note; }
    /** Where the user starts typing: the owner picker when there is one, else the name. */
    QWidget *firstField() const;

private:
    void showDraft();

    PetFormModel &m_model;
    FormLoadErrorSection *m_loadError;
    QLabel *m_fixedOwner = nullptr;
    OwnerPicker *m_ownerPicker = nullptr;
    QLabel *m_noOwners = nullptr;
    QLabel *m_ownerFooter = nullptr;
    LabeledTextField *m_name;
    QComboBox *m_species;
    LabeledTextField *m_breed;
    QComboBox *m_sex;
    NoteEditor *m_note;
};

#pragma once

#include "features/sections/CustomSectionFormModel.h"
#include "features/shared/forms/FormSheet.h"

#include <memory>

class FormLoadErrorSection;
class NoteTextView;
class QLineEdit;
class UserDefaults;

/** The sheet that adds a section to a card or edits one; it owns the model of its one opening. */
class CustomSectionFormView : public FormSheet
{
    Q_OBJECT

public:
    /**
     * Builds a fresh model (which reads the section when editing) and opens the sheet
     * window-modal over parent with open(). The sheet deletes itself when closed. The text
     * editor follows the installed TextInputDefaults.
     */
    static CustomSectionFormView *present(CRMRepository &repository,
                                          CustomSectionFormModel::Mode mode, QWidget *parent);

    /** Without defaults the text editor keeps the switches' initial values (all on). */
    CustomSectionFormView(std::unique_ptr<CustomSectionFormModel> model, UserDefaults *defaults,
                          QWidget *parent = nullptr);
    ~CustomSectionFormView() override;

    CustomSectionFormModel &model() const { return *m_model; }
    FormLoadErrorSection *loadError() const { return m_loadError; }
    QLineEdit *titleField() const { return m_title; }
    NoteTextView *textEditor() const { return m_text; }

private:
    std::unique_ptr<CustomSectionFormModel> m_model;
    FormLoadErrorSection *m_loadError = nullptr;
    QLineEdit *m_title = nullptr;
    NoteTextView *m_text = nullptr;
};

#pragma once

#include "features/shared/forms/FormSheet.h"

#include <memory>

class LabeledTextField;
class TagNoteFormModel;

/** The small sheet that edits the note of one flag on one card; open it with open(). */
class TagNoteFormView : public FormSheet
{
    Q_OBJECT

public:
    TagNoteFormView(std::unique_ptr<TagNoteFormModel> model, QWidget *parent = nullptr);
    ~TagNoteFormView() override;

    TagNoteFormModel &model() const { return *m_model; }
    LabeledTextField *noteField() const { return m_field; }

private:
    std::unique_ptr<TagNoteFormModel> m_model;
    LabeledTextField *m_field;
};

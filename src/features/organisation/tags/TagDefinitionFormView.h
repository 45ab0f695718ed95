#pragma once

#include "features/shared/forms/FormSheet.h"

#include <memory>

class CRMRepository;
class TagDefinitionFormContent;
class TagDefinitionFormModel;
class QUuid;

/** The sheet that edits one tag definition; it owns the model of its one opening. */
class TagDefinitionFormView : public FormSheet
{
    Q_OBJECT

public:
    /**
     * Reads the definition into a fresh model and opens the sheet window-modal over parent with
     * open(). The sheet deletes itself when closed.
     */
    static TagDefinitionFormView *present(CRMRepository &repository, const QUuid &definitionID,
                                          QWidget *parent);

    TagDefinitionFormView(std::unique_ptr<TagDefinitionFormModel> model, QWidget *parent = nullptr);
    ~TagDefinitionFormView() override;

    TagDefinitionFormModel &model() const { return *m_model; }
    TagDefinitionFormContent &content() const { return *m_content; }

private:
    std::unique_ptr<TagDefinitionFormModel> m_model;
    TagDefinitionFormContent *m_content;
};

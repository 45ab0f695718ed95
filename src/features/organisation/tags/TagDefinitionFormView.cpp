/*
 * Opens a sheet for editing one tag definition and ties the lifetime of its form model to that
 * sheet.
 */
#include "features/organisation/tags/TagDefinitionFormView.h"

#include "features/organisation/tags/TagDefinitionFormContent.h"
#include "features/organisation/tags/TagDefinitionFormModel.h"

#include <QtCore/QUuid>

TagDefinitionFormView *TagDefinitionFormView::present(CRMRepository &repository,
                                                      const QUuid &definitionID, QWidget *parent)
{
    auto *view = new TagDefinitionFormView(
        std::make_unique<TagDefinitionFormModel>(repository, definitionID), parent);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

// The base is built before m_model, so title, model pointer and content are taken while the
// parameter still owns the model; the move follows. The content is then looked up as a child.
TagDefinitionFormView::TagDefinitionFormView(std::unique_ptr<TagDefinitionFormModel> model,
                                             QWidget *parent)
    : FormSheet(model->title(), model.get(), new TagDefinitionFormContent(*model), parent),
      m_model(std::move(model)),
      m_content(findChild<TagDefinitionFormContent *>())
{
}

// Defined here because unique_ptr needs the complete model type to delete it.
TagDefinitionFormView::~TagDefinitionFormView() = default;

#include "moc_TagDefinitionFormView.cpp"

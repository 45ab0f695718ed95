/*
 * Joins the pet form's model and content in one sheet. present() builds the model, which does its
 * reading there and then, and shows the sheet without blocking the caller; on acceptance the
 * callback receives the id the model kept.
 */
#include "features/pets/PetFormView.h"

#include "features/pets/PetFormContent.h"
#include "features/shared/text/TextInputDefaults.h"
#include "platform/UserDefaults.h"

#include <QtCore/QUuid>

PetFormView *PetFormView::present(CRMRepository &repository, PetFormModel::Mode mode,
                                  SavedAction onSaved, QWidget *parent)
{
    // The application's settings, read through a handle of the sheet's own.
    auto *view = new PetFormView(std::make_unique<PetFormModel>(repository, mode),
                                 std::move(onSaved), TextInputDefaults::current(), parent);
    // The pointer returned below dangles once the closed sheet is deleted, so a caller that keeps
    // it needs a QPointer.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

// The base class is initialised before m_model takes the pointer over, so model is still valid in
// its arguments. findChild() needs the content to be in the sheet's object tree by then.
PetFormView::PetFormView(std::unique_ptr<PetFormModel> model, SavedAction onSaved,
                         UserDefaults &defaults, QWidget *parent)
    : FormSheet(model->title(), model.get(), new PetFormContent(*model, defaults), parent),
      m_model(std::move(model)),
      m_content(findChild<PetFormContent *>())
{
    // The frame closes with Accepted only after the one save that succeeded.
    connect(this, &QDialog::accepted, this, [this, onSaved = std::move(onSaved)] {
        if (onSaved && m_model->savedPetID())
            onSaved(*m_model->savedPetID());
    });
    m_content->firstField()->setFocus();
}

PetFormView::~PetFormView() = default;

#include "moc_PetFormView.cpp"

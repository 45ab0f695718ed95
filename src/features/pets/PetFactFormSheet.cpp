/*
 * Puts the fact form into a dialog around a model made fresh for each opening; the dialog owns
 * that model, so both go when it is closed.
 */
#include "features/pets/PetFactFormSheet.h"

#include "features/pets/PetFactFormContent.h"
#include "features/pets/PetFactFormModel.h"

#include <QtCore/QUuid>

PetFactFormSheet *PetFactFormSheet::present(CRMRepository &repository, UserDefaults &defaults,
                                            const QUuid &petID, const PetFactSheet &sheet,
                                            CalendarDate today, QWidget *parent)
{
    auto *view = new PetFactFormSheet(
        std::make_unique<PetFactFormModel>(repository, petID, sheet, today), defaults, parent);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

// The base is built first, from the model parameter, which is moved into m_model only afterwards.
// m_content is then looked up among the children, so the base must have taken the content in by
// that point.
PetFactFormSheet::PetFactFormSheet(std::unique_ptr<PetFactFormModel> model, UserDefaults &defaults,
                                   QWidget *parent)
    : FormSheet(model->title(), model.get(), new PetFactFormContent(*model, defaults), parent),
      m_model(std::move(model)),
      m_content(findChild<PetFactFormContent *>())
{
}

PetFactFormSheet::~PetFactFormSheet() = default;

#include "moc_PetFactFormSheet.cpp"

/*
 * Opens the modal sheet for one visit and wires its model, its content widget and the caller's
 * save callback together. The static entry point builds a fresh model, hands its ownership to the
 * sheet and shows it; from then on the sheet lives until it is closed.
 */
#include "features/visits/VisitFormView.h"

#include "features/trash/CurrentTrashGate.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitFormContent.h"
#include "features/shared/text/TextInputDefaults.h"
#include "platform/UserDefaults.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

VisitFormView *VisitFormView::present(CRMRepository &repository, const TrashSyncState &sync,
                                      VisitFormModel::Mode mode,
                                      const QDateTime &now, SavedAction onSaved,
                                      QWidget *parent)
{
    auto *view = new VisitFormView(std::make_unique<VisitFormModel>(repository, mode, now),
                                   repository, sync,
                                   TextInputDefaults::current(), std::move(onSaved), parent);
    // The returned pointer dangles once the sheet has closed, so a caller that keeps it needs a
    // QPointer.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

// The base is initialised before m_model, so the argument still owns the model while title,
// content and base read it. The findChild lookup relies on the base having taken the content in as
// its child.
VisitFormView::VisitFormView(std::unique_ptr<VisitFormModel> model,
                             const CRMRepository &repository, const TrashSyncState &sync,
                             UserDefaults &defaults, SavedAction onSaved, QWidget *parent)
    : FormSheet(model->title(), model.get(),
                new VisitFormContent(
                    *model,
                    {CurrentTrashGate::careProductsVisible(repository, sync),
                     CurrentTrashGate::clipperBladesVisible(repository, sync)},
                    defaults),
                parent),
      m_model(std::move(model)),
      m_content(findChild<VisitFormContent *>())
{
    // Calling an empty std::function would throw, so without a callback nothing is connected.
    if (onSaved) {
        // Once per successful save, before the sheet closes.
        connect(m_model.get(), &VisitFormModel::saved, this,
                [onSaved = std::move(onSaved)](const QUuid &visitID) { onSaved(visitID); });
    }
    m_content->firstField()->setFocus(Qt::OtherFocusReason);
}

VisitFormView::~VisitFormView() = default;

#include "moc_VisitFormView.cpp"

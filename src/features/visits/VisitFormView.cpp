#include "features/visits/VisitFormView.h"

#include "features/trash/CurrentTrashGate.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitFormContent.h"
#include "platform/UserDefaults.h"

#include <QtCore/QDateTime>
#include <QtCore/QSettings>
#include <QtCore/QUuid>

VisitFormView *VisitFormView::present(CRMRepository &repository, VisitFormModel::Mode mode,
                                      const QDateTime &now, SavedAction onSaved,
                                      QWidget *parent)
{
    auto defaults = std::make_unique<UserDefaults>(std::make_unique<QSettings>());
    // No sync engine runs yet: nothing is known of a server, which hides the care fields in
    // the synced stores. A running engine hands its state in here.
    auto *view = new VisitFormView(std::make_unique<VisitFormModel>(repository, mode, now),
                                   repository, TrashSyncState::notYetKnown(), *defaults,
                                   std::move(onSaved), parent);
    view->m_ownDefaults = std::move(defaults);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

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
    if (onSaved) {
        // Once per successful save, before the sheet closes.
        connect(m_model.get(), &VisitFormModel::saved, this,
                [onSaved = std::move(onSaved)](const QUuid &visitID) { onSaved(visitID); });
    }
    m_content->firstField()->setFocus(Qt::OtherFocusReason);
}

VisitFormView::~VisitFormView() = default;

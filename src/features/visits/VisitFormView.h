#pragma once

#include "features/shared/forms/FormSheet.h"
#include "features/visits/VisitFormModel.h"

#include <functional>
#include <memory>

class CRMRepository;
class QDateTime;
class QUuid;
class TrashSyncState;
class UserDefaults;
class VisitFormContent;

/** The sheet that creates or edits one visit; it owns the model of its one opening. */
class VisitFormView : public FormSheet
{
    Q_OBJECT

public:
    using SavedAction = std::function<void(const QUuid &visitID)>;

    /**
     * Reads the form's data into a fresh model and opens the sheet window-modal over parent
     * with open(). onSaved runs once, with the visit's id, after a successful save and before
     * the sheet closes. The sheet deletes itself when closed.
     */
    static VisitFormView *present(CRMRepository &repository, const TrashSyncState &sync,
                                  VisitFormModel::Mode mode, const QDateTime &now,
                                  SavedAction onSaved, QWidget *parent);

    /**
     * The store and what is known of its server (sync) decide whether the care fields are
     * offered; the note editors follow the text-input switches in defaults.
     */
    VisitFormView(std::unique_ptr<VisitFormModel> model, const CRMRepository &repository,
                  const TrashSyncState &sync, UserDefaults &defaults, SavedAction onSaved,
                  QWidget *parent = nullptr);
    ~VisitFormView() override;

    VisitFormModel &model() const { return *m_model; }
    VisitFormContent &content() const { return *m_content; }

private:
    /** The stored settings, read by a sheet that present() opened. */
    std::unique_ptr<VisitFormModel> m_model;
    VisitFormContent *m_content;
};

#pragma once

#include "features/clients/ClientFormModel.h"
#include "features/shared/forms/FormSheet.h"

#include <functional>
#include <memory>

class ClientFormContent;
class CRMRepository;
class UserDefaults;
class QUuid;

/** The sheet that creates a client or edits one; it owns the model of its one opening. */
class ClientFormView : public FormSheet
{
    Q_OBJECT

public:
    using SavedAction = std::function<void(const QUuid &clientID)>;

    /**
     * Builds a fresh model (which loads at once) and opens the sheet with open(); deletes itself
     * on close.
     */
    static ClientFormView *present(CRMRepository &repository, ClientFormModel::Mode mode,
                                   SavedAction onSaved, QWidget *parent);

    /** onSaved runs once per successful save, with the client's id, before the sheet closes. */
    ClientFormView(std::unique_ptr<ClientFormModel> model, SavedAction onSaved,
                   UserDefaults &defaults, QWidget *parent = nullptr);
    ~ClientFormView() override;

    ClientFormModel &model() const { return *m_model; }
    ClientFormContent &content() const { return *m_content; }

private:
    /** present()'s own reader of the application's settings, which the note editor follows. */
    std::unique_ptr<ClientFormModel> m_model;
    ClientFormContent *m_content;
};

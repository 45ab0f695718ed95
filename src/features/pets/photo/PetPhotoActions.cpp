/*
 * Turns the model's state changes into dialogs and the answers into calls on the model. Setting a
 * request makes the model emit requestChanged, present opens the matching dialog, and the answer
 * clears or replaces the request, which runs present again. Failures travel in the same way
 * through messageChanged and a notice. No answer is kept here, so the model stays the one place
 * that knows what is asked for.
 */
#include "features/pets/photo/PetPhotoActions.h"

#include "features/pets/photo/PetPhotoActionsModel.h"
#include "features/pets/photo/PetPhotoPresenter.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

PetPhotoActions::PetPhotoActions(PetPhotoStore *photos, QWidget *host)
    : QObject(host), m_host(host), m_model(new PetPhotoActionsModel(photos, this)),
      m_presenter(std::make_unique<PetPhotoPresenter>())
{
    connect(m_model, &PetPhotoActionsModel::requestChanged, this, &PetPhotoActions::present);
    connect(m_model, &PetPhotoActionsModel::messageChanged, this, &PetPhotoActions::showMessage);
}

PetPhotoActions::~PetPhotoActions() = default;

const std::optional<PetPhotoRequest> &PetPhotoActions::request() const
{
    return m_model->request();
}

// A request equal to the current one opens nothing, since the model emits no signal for it.
void PetPhotoActions::setRequest(std::optional<PetPhotoRequest> request)
{
    m_model->setRequest(std::move(request));
}

void PetPhotoActions::fail(const QString &message)
{
    m_model->setMessage(message);
}

// Must not be null: present uses the presenter without a check.
void PetPhotoActions::setPresenter(std::unique_ptr<PetPhotoPresenter> presenter)
{
    m_presenter = std::move(presenter);
}

void PetPhotoActions::present()
{
    // A copy: a presenter may answer at once, which changes the model's request.
    const std::optional<PetPhotoRequest> request = m_model->request();
    // Clearing the request emits the signal too, and then there is nothing to open.
    if (!request)
        return;
    // The answers may come after the host is gone; they reach the model only while it lives.
    const QPointer<PetPhotoActionsModel> model(m_model);
    switch (request->kind()) {
    case PetPhotoRequest::Kind::ChooseFile:
        m_presenter->chooseFile(m_host, [model](const std::optional<QString> &path) {
            if (model)
                model->fileChosen(path);
        });
        return;
    case PetPhotoRequest::Kind::Edit:
        if (PetPhotoStore *photos = m_model->photos()) {
            // The id is copied for the callback, so a late close of this editor cannot clear a
            // newer request with another id.
            const QString id = request->id();
            m_presenter->openEditor(m_host, *request, *photos, [model, id] {
                if (model)
                    model->editorClosed(id);
            });
        } else {
            // Hosts without a store offer no photo actions; a stray edit has nowhere to go.
            m_model->editorClosed(request->id());
        }
        return;
    case PetPhotoRequest::Kind::Remove: {
        // The answer names its pet, and the model ignores it unless it still asks for that pet's
        // removal.
        const QUuid petID = request->petID();
        MessageBox::askDestructive(m_host, m_model->removalTitle(), PetPhotoActionsModel::removalText(),
                                   u"Foto entfernen"_s, u"Abbrechen"_s, [model, petID](bool confirmed) {
                                       if (!model)
                                           return;
                                       if (confirmed)
                                           model->confirmRemoval(petID);
                                       else
                                           model->cancelRemoval(petID);
                                   });
        return;
    }
    }
}

void PetPhotoActions::showMessage()
{
    const std::optional<QString> &message = m_model->message();
    // Closing the notice clears the message, which emits messageChanged again; the missing message
    // ends the round here.
    if (!message)
        return;
    const QPointer<PetPhotoActionsModel> model(m_model);
    MessageBox::notice(m_host, PetPhotoActionsModel::failureTitle(), *message, [model] {
        if (model)
            model->clearMessage();
    });
}

#include "moc_PetPhotoActions.cpp"

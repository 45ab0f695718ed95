/*
 * Puts the client form on screen as a sheet over a model built for that one opening. present()
 * returns with the sheet open; a later save reaches the caller through the model's saved signal,
 * which the constructor connects to the given action. An empty action is allowed.
 */
#include "features/clients/ClientFormView.h"

#include "features/clients/ClientFormContent.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/TextInputDefaults.h"
#include "platform/UserDefaults.h"

#include <QtCore/QUuid>
#include <QtWidgets/QLineEdit>

ClientFormView *ClientFormView::present(CRMRepository &repository, ClientFormModel::Mode mode,
                                        SavedAction onSaved, QWidget *parent)
{
    auto *view = new ClientFormView(std::make_unique<ClientFormModel>(repository, mode),
                                    std::move(onSaved), TextInputDefaults::current(), parent);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

// The base is initialised before m_model, so it has to take the title and the model from the
// parameter. findChild() needs the content to be a descendant of the sheet by then.
ClientFormView::ClientFormView(std::unique_ptr<ClientFormModel> model, SavedAction onSaved,
                               UserDefaults &defaults, QWidget *parent)
    : FormSheet(model->title(), model.get(), new ClientFormContent(*model, defaults), parent),
      m_model(std::move(model)),
      m_content(findChild<ClientFormContent *>())
{
    // The frame saves once; the model tells of that one success before the sheet closes.
    connect(m_model.get(), &ClientFormModel::saved, this,
            [onSaved = std::move(onSaved)](const QUuid &clientID) {
                if (onSaved)
                    onSaved(clientID);
            });
    m_content->nameField()->field()->setFocus();
}

ClientFormView::~ClientFormView() = default;

#include "moc_ClientFormView.cpp"

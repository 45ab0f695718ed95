#include "features/clients/ClientDetailView.h"

#include "features/clients/ClientCardContent.h"
#include "features/clients/ClientCardModel.h"
#include "features/clients/ClientFormView.h"
#include "features/organisation/TagQuickMenu.h"
#include "features/pets/PetFormView.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/menus/ContextMenuFailureAlert.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/trash/TrashDeletionModifier.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton *clientDetailAction(const QString &title, const QString &symbolName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setIcon(SymbolIcon::icon(symbolName));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

ClientDetailView::ClientDetailView(CRMRepository &repository, const TrashSyncState &sync,
                                   const QUuid &clientID, QWidget *parent)
    : QWidget(parent),
      m_model(new ClientCardModel(repository, sync, clientID, this)),
      m_toolbar(new QHBoxLayout),
      m_edit(clientDetailAction(ClientCardModel::editTitle(), u"pencil"_s, this)),
      m_delete(clientDetailAction(ClientCardModel::deleteTitle(), u"trash"_s, this)),
      m_stack(new QStackedWidget(this)),
      m_placeholder(new LoadStatePlaceholder(m_model->notFoundTitle(), m_stack)),
      m_scroll(new QScrollArea(m_stack))
{
    m_edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_edit->setToolTip(u"Kunde bearbeiten (Strg+E)"_s);
    DestructiveButton::mark(m_delete);

    m_toolbar->setContentsMargins(12, 6, 12, 6);
    m_toolbar->setSpacing(4);
    m_toolbar->addStretch(1);
    m_toolbar->addWidget(m_edit);
    m_toolbar->addWidget(m_delete);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Midlight);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addLayout(m_toolbar);
    layout->addWidget(divider);
    layout->addWidget(m_stack, 1);

    TrashDeletionFlow &deletion = m_model->deletionFlow();
    new TrashDeletionModifier(deletion, this);
    connect(&deletion, &TrashDeletionFlow::deleted, this, &ClientDetailView::leaveCard);
    connect(m_edit, &QToolButton::clicked, this, &ClientDetailView::openClientForm);
    connect(m_delete, &QToolButton::clicked, m_model, &ClientCardModel::requestDeletion);
    connect(m_model, &ClientCardModel::stateChanged, this, &ClientDetailView::showState);
    connect(m_model, &ClientCardModel::deleteFailureChanged, this,
            &ClientDetailView::showDeleteFailure);
    showState();
}

ClientDetailView::~ClientDetailView() = default;

QString ClientDetailView::cardTitle() const
{
    return m_model->clientName();
}

void ClientDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
    // The gate follows the server's features, which change without a commit.
    showDeleteLook();
}

void ClientDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void ClientDetailView::showState()
{
    const bool loaded = m_model->detail() != nullptr;
    const QString name = m_model->clientName();
    if (!m_tagMenu || m_tagMenu->model().ownerName() != name) {
        // The menu names the client in the sheets it opens.
        auto *menu = new TagQuickMenu(m_model->repository(), m_model->owner(), name, this);
        menu->setAutoRaise(true);
        const int index = m_tagMenu ? m_toolbar->indexOf(m_tagMenu) : 1;
        if (m_tagMenu) {
            m_toolbar->removeWidget(m_tagMenu);
            disposeWidget(m_tagMenu);
        }
        m_toolbar->insertWidget(index, menu);
        m_tagMenu = menu;
    }
    m_tagMenu->setEnabled(loaded);
    m_edit->setEnabled(loaded);
    showDeleteLook();

    m_placeholder->setNotFoundTitle(m_model->notFoundTitle());
    m_placeholder->setState(m_model->state());
    if (loaded && !m_content) {
        m_content = new ClientCardContent(*m_model);
        connect(m_content, &ClientCardContent::addPetRequested, this, &ClientDetailView::openPetForm);
        m_scroll->setWidget(m_content);
    }
    m_stack->setCurrentWidget(loaded ? static_cast<QWidget *>(m_scroll) : m_placeholder);

    if (m_title != name) {
        m_title = name;
        Q_EMIT cardTitleChanged(name);
    }
}

void ClientDetailView::showDeleteLook()
{
    const ClientCardModel::DeleteLook look = m_model->deleteLook();
    m_delete->setEnabled(look.enabled);
    m_delete->setToolTip(PlainToolTip::html(look.toolTip));
}

void ClientDetailView::showDeleteFailure()
{
    std::optional<QString> failure = m_model->deleteFailure();
    if (!failure)
        return;
    m_model->dismissDeleteFailure();
    ContextMenuFailureAlert::show(this, failure);
}

void ClientDetailView::openClientForm()
{
    // Saving raises the revision, which reloads the card; nothing else to do here.
    ClientFormView::present(m_model->repository(), ClientFormModel::Mode::edit(m_model->clientID()),
                            {}, this);
}

void ClientDetailView::openPetForm()
{
    // The new pet belongs to this client; the revision of its save shows it on the card.
    PetFormView::present(m_model->repository(), PetFormModel::Mode::create(m_model->clientID()),
                         {}, this);
}

void ClientDetailView::leaveCard()
{
    m_model->leaveCard(NavigationEnvironment::of(this).mainNavigation);
}

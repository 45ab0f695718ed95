#include "features/visits/VisitDetailView.h"

#include "features/organisation/TagQuickMenu.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/menus/ContextMenuFailureAlert.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/time/SalonDayClock.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/trash/TrashDeletionModifier.h"
#include "features/visits/VisitCardContent.h"
#include "features/visits/VisitCardModel.h"
#include "features/visits/VisitFormView.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton *visitDetailAction(const QString &title, const QString &symbolName, QWidget *parent)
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

VisitDetailView::VisitDetailView(CRMRepository &repository, const TrashSyncState &sync,
                                 const QUuid &visitID, QWidget *parent)
    : QWidget(parent),
      m_model(new VisitCardModel(repository, sync, visitID, this)),
      m_clock(new SalonDayClock({}, this)),
      m_toolbar(new QHBoxLayout),
      m_edit(visitDetailAction(VisitCardModel::editTitle(), u"pencil"_s, this)),
      m_delete(visitDetailAction(VisitCardModel::deleteTitle(), u"trash"_s, this)),
      m_stack(new QStackedWidget(this)),
      m_placeholder(new LoadStatePlaceholder(m_model->notFoundTitle(), m_stack)),
      m_scroll(new QScrollArea(m_stack))
{
    m_edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_edit->setToolTip(u"Besuch bearbeiten (Strg+E)"_s);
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
    connect(&deletion, &TrashDeletionFlow::deleted, this, &VisitDetailView::leaveCard);
    connect(m_edit, &QToolButton::clicked, this, &VisitDetailView::openVisitForm);
    connect(m_delete, &QToolButton::clicked, m_model, &VisitCardModel::requestDeletion);
    connect(m_model, &VisitCardModel::stateChanged, this, &VisitDetailView::showState);
    connect(m_model, &VisitCardModel::deleteFailureChanged, this, &VisitDetailView::showDeleteFailure);
    showState();
}

VisitDetailView::~VisitDetailView() = default;

QString VisitDetailView::cardTitle() const
{
    return m_model->title();
}

void VisitDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
    // The gate follows the server's features, which change without a commit.
    showDeleteLook();
}

void VisitDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void VisitDetailView::showState()
{
    const bool loaded = m_model->visit() != nullptr;
    const QString title = m_model->title();
    if (!m_tagMenu || m_tagMenu->model().ownerName() != title) {
        // The menu names the visit in the sheets it opens.
        auto *menu = new TagQuickMenu(m_model->repository(), m_model->owner(), title, this);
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
        m_content = new VisitCardContent(*m_model);
        m_scroll->setWidget(m_content);
    }
    m_stack->setCurrentWidget(loaded ? static_cast<QWidget *>(m_scroll) : m_placeholder);

    if (m_title != title) {
        m_title = title;
        Q_EMIT cardTitleChanged(title);
    }
}

void VisitDetailView::showDeleteLook()
{
    const VisitCardModel::DeleteLook look = m_model->deleteLook();
    m_delete->setEnabled(look.enabled);
    m_delete->setToolTip(PlainToolTip::html(look.toolTip));
}

void VisitDetailView::showDeleteFailure()
{
    std::optional<QString> failure = m_model->deleteFailure();
    if (!failure)
        return;
    m_model->dismissDeleteFailure();
    ContextMenuFailureAlert::show(this, failure);
}

void VisitDetailView::openVisitForm()
{
    // Saving raises the revision, which reloads the card; nothing else to do here.
    VisitFormView::present(m_model->repository(), VisitFormModel::Mode::edit(m_model->visitID()),
                           m_clock->now(), {}, this);
}

void VisitDetailView::leaveCard()
{
    m_model->leaveCard(NavigationEnvironment::of(this).mainNavigation);
}

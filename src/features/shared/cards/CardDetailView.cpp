/*
 * Frames a card with a toolbar above a stack that shows either a load placeholder or the scrolled
 * content. showState() is the centre: on each stateChanged of the model it brings the tag menu,
 * buttons, placeholder, content and title into line. The constructor does not call it, so the tag
 * menu and the content do not exist until the first state arrives. Showing and hiding the view is
 * reported to the model, and a deletion runs through the model's TrashDeletionFlow, whose deleted
 * signal makes the view leave the card.
 */
#include "features/shared/cards/CardDetailView.h"

#include "features/organisation/tags/TagQuickMenu.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/cards/CardModel.h"
#include "features/shared/menus/ContextMenuFailureAlert.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/Accessibility.h"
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

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QToolButton *cardDetailAction(const QString &title, const QString &symbolName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(MenuEntry::menuText(title));
    button->setIcon(SymbolIcon::icon(symbolName));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // A QToolButton takes focus by Tab alone by default; this adds the click.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

CardDetailView::CardDetailView(CardModel *model, const QString &editToolTip,
                               const QString &deleteTitle, QWidget *parent)
    : QWidget(parent),
      m_cardModel(model),
      m_toolbar(new QHBoxLayout),
      m_edit(cardDetailAction(CardModel::editTitle(), u"pencil"_s, this)),
      m_delete(cardDetailAction(deleteTitle, u"trash"_s, this)),
      m_stack(new QStackedWidget(this)),
      m_placeholder(new LoadStatePlaceholder(model->notFoundTitle(), m_stack)),
      m_scroll(new QScrollArea(m_stack))
{
    // The view becomes the model's parent, so the model is destroyed with it and must not be
    // deleted elsewhere while the view lives on.
    model->setParent(this);
    // showState() enables the button only for a loaded record, and the shortcut of a disabled
    // button does nothing.
    m_edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_edit->setToolTip(editToolTip);
    DestructiveButton::mark(m_delete);

    m_toolbar->setContentsMargins(12, 6, 12, 6);
    m_toolbar->setSpacing(4);
    // The stretch holds index 0 and pushes the buttons to the right; showState() counts on it when
    // it places the tag menu.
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

    TrashDeletionFlow &deletion = model->deletionFlow();
    new TrashDeletionModifier(deletion, this);
    connect(&deletion, &TrashDeletionFlow::deleted, this, &CardDetailView::leaveCard);
    connect(m_edit, &QToolButton::clicked, this, [this] { openEditForm(); });
    connect(m_delete, &QToolButton::clicked, model, &CardModel::requestDeletion);
    connect(model, &CardModel::stateChanged, this, &CardDetailView::showState);
    connect(model, &CardModel::deleteFailureChanged, this, &CardDetailView::showDeleteFailure);
}

CardDetailView::~CardDetailView() = default;

QString CardDetailView::cardTitle() const
{
    return m_cardModel->cardName();
}

void CardDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_cardModel->setShown(true);
    // The gate follows the server's features, which change without a commit.
    showDeleteLook();
}

void CardDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_cardModel->setShown(false);
}

void CardDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToolbar();
}

// Shows titles on all buttons or on none. Margins of 24 and two gaps of 4 make 32; with buttons
// 100, 90 and 80 wide, 302 is needed, so a width of 302 keeps the titles and 301 leaves only
// icons. Each call restores the titles before measuring, so they come back when the view grows.
void CardDetailView::fitToolbar()
{
    const QList<QToolButton *> buttons{m_tagMenu, m_edit, m_delete};
    const QMargins margins = m_toolbar->contentsMargins();
    int needed = margins.left() + margins.right() + m_toolbar->spacing() * int(buttons.size() - 1);
    for (QToolButton *button : buttons) {
        if (!button)
            continue;
        // Measured with the title; the name read out and the tool tip keep it either way.
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        needed += button->sizeHint().width();
    }
    if (needed <= width())
        return;
    for (QToolButton *button : buttons) {
        if (button)
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void CardDetailView::showState()
{
    const bool loaded = m_cardModel->isLoaded();
    const QString name = m_cardModel->cardName();
    // The menu is made anew for a new name; the focus on it stays in the toolbar.
    const bool menuHadFocus = m_tagMenu && window()->focusWidget() == m_tagMenu;
    if (!m_tagMenu || m_tagMenu->model().ownerName() != name) {
        // The menu names the record in the sheets it opens.
        auto *menu = new TagQuickMenu(m_cardModel->repository(), m_cardModel->owner(), name, this);
        menu->setAutoRaise(true);
        // The first menu goes in at 1, between the stretch and the edit button. A later one takes
        // the index of the menu it replaces, which is removed just after.
        const int index = m_tagMenu ? m_toolbar->indexOf(m_tagMenu) : 1;
        m_toolbar->insertWidget(index, menu);
        // Read before the buttons beside it, as it is seen.
        menu->stackUnder(m_edit);
        if (m_tagMenu) {
            m_toolbar->removeWidget(m_tagMenu);
            disposeWidget(m_tagMenu);
        }
        m_tagMenu = menu;
        // The new menu may be wider or narrower than the last, and no resize event need follow to
        // measure the row again.
        fitToolbar();
    }
    m_tagMenu->setEnabled(loaded);
    m_edit->setEnabled(loaded);
    showDeleteLook();

    m_placeholder->setNotFoundTitle(m_cardModel->notFoundTitle());
    m_placeholder->setPhase(m_cardModel->loadPhase(), m_cardModel->failureMessage());
    // The content is built at the first loaded state and then kept, so later reloads do not lose
    // the scroll position or the state of its blocks. The scroll area takes ownership of it.
    if (loaded && !m_hasContent) {
        m_hasContent = true;
        m_scroll->setWidget(makeContent());
    }
    m_stack->setCurrentWidget(loaded ? static_cast<QWidget *>(m_scroll) : m_placeholder);
    // The test of loaded comes first, so a pending focus request is used up only when it can be
    // met. The second half covers a focused tag menu that was replaced or disabled above: the
    // focus moves to a usable control, or the request waits for the next loaded state.
    if ((loaded && std::exchange(m_takesFocus, false)) || (menuHadFocus && window()->focusWidget() != m_tagMenu))
        takeFocusOnceLoaded();

    // The signal goes out only for a real change of name, and last, when the toolbar and the stack
    // already match the new state.
    if (m_title != name) {
        m_title = name;
        // The page scrolls by keys; it is read out as the card it holds.
        m_scroll->setAccessibleName(name);
        Q_EMIT cardTitleChanged(name);
    }
}

// Gives the focus to the first usable control in the order tag menu, edit, delete. Before the
// record is loaded it only notes the wish in m_takesFocus, which showState() picks up.
void CardDetailView::takeFocusOnceLoaded()
{
    if (!m_cardModel->isLoaded()) {
        m_takesFocus = true;
        return;
    }
    for (QWidget *control : {static_cast<QWidget *>(m_tagMenu), static_cast<QWidget *>(m_edit),
                             static_cast<QWidget *>(m_delete)}) {
        // A control just placed is shown after the current event; one hidden on purpose is not.
        if (control && control->isEnabled()
            && !(control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
            // Shown now: while the window is not active, as right after a sheet closed, Qt keeps
            // the focus of a hidden control only on its hidden parents, and the window, when it
            // is active again, would give the focus to its first control instead.
            control->show();
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Called for each state change and also from showEvent(), because the look can change while the
// model sends no signal.
void CardDetailView::showDeleteLook()
{
    const CardModel::DeleteLook look = m_cardModel->deleteLook();
    m_delete->setEnabled(look.enabled);
    Accessibility::setToolTip(*m_delete, look.toolTip);
}

void CardDetailView::showDeleteFailure()
{
    // The text is copied out before the dismissal, so the alert does not depend on what the model
    // holds afterwards.
    std::optional<QString> failure = m_cardModel->deleteFailure();
    if (!failure)
        return;
    m_cardModel->dismissDeleteFailure();
    ContextMenuFailureAlert::show(this, failure);
}

void CardDetailView::leaveCard()
{
    // The navigation is looked up from this widget at the moment of leaving, not stored earlier.
    m_cardModel->leaveCard(NavigationEnvironment::of(this).mainNavigation);
}

#include "moc_CardDetailView.cpp"

#include "features/shared/navigation/CardPathView.h"

#include "features/session/AppDependencies.h"
#include "features/shared/navigation/CardBackBar.h"
#include "features/shared/navigation/DetailRouteView.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QVBoxLayout>

CardPathView::CardPathView(std::shared_ptr<AppDependencies> dependencies, QWidget *parent)
    : QWidget(parent), m_dependencies(std::move(dependencies)), m_backBar(new CardBackBar(this))
{
    Q_ASSERT(m_dependencies);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_backBar);
    m_backBar->hide();
    connect(m_backBar, &CardBackBar::backRequested, this, &CardPathView::backRequested);
}

CardPathView::~CardPathView() = default;

void CardPathView::showStack(const DetailRoute &root, const QList<DetailRoute> &path)
{
    const CardPathPosition position = CardPathPosition::of(root, path);
    if (position == m_position)
        return;
    m_position = position;
    m_backBar->setVisible(position.depth > 0);
    // The user who opened or left a card from within the stack goes on in the new card.
    const QWidget *focused = window()->focusWidget();
    const bool focusHere = focused && isAncestorOf(focused);
    // A new position starts the card over with its own state. The old card may hold the row
    // or button whose click led here, so it goes after the current event.
    disposeWidget(m_card);
    m_card = new DetailRouteView(position.route, m_dependencies, this);
    connect(m_card, &DetailRouteView::cardTitleChanged, this, &CardPathView::cardTitleChanged);
    layout()->addWidget(m_card);
    m_card->show();
    if (focusHere)
        m_card->takeFocus();
    Q_EMIT cardTitleChanged(m_card->cardTitle());
}

bool CardPathView::hasBackBar() const
{
    return !m_backBar->isHidden();
}

#include "moc_CardPathView.cpp"

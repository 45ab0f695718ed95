/*
 * Turns a route into the one card widget that matches its kind and puts it in a margin-free
 * layout. The constructor picks the card, showCard takes over its title and passes later title
 * changes on, and takeFocus finds the card again among the direct children. The route is fixed at
 * construction, so another route needs another view.
 */
#include "features/shared/navigation/DetailRouteView.h"

#include "features/clients/ClientDetailView.h"
#include "features/intake/IntakeDetailView.h"
#include "features/pets/PetDetailView.h"
#include "features/session/AppDependencies.h"
#include "features/shared/cards/CardDetailView.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitDetailView.h"

#include <QtWidgets/QVBoxLayout>

template <typename Card>
void DetailRouteView::showCard(Card *card)
{
    // The card is already constructed, so a title it set by then would not reach the connection
    // below; it is read directly.
    m_cardTitle = card->cardTitle();
    connect(card, &Card::cardTitleChanged, this, [this](const QString &title) {
        // Stored before the signal goes out, so a receiver that asks cardTitle() gets the new
        // title.
        m_cardTitle = title;
        Q_EMIT cardTitleChanged(title);
    });
    layout()->addWidget(card);
}

DetailRouteView::DetailRouteView(const DetailRoute &route,
                                 std::shared_ptr<AppDependencies> dependencies, QWidget *parent)
    : QWidget(parent), m_route(route), m_dependencies(std::move(dependencies))
{
    Q_ASSERT(m_dependencies);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CRMRepository &repository = m_dependencies->repository();
    const TrashSyncState &trashSync = m_dependencies->trashSyncState();
    switch (route.kind()) {
    case DetailRoute::Kind::Client:
        showCard(new ClientDetailView(repository, trashSync, route.id(), this));
        return;
    case DetailRoute::Kind::Pet:
        showCard(new PetDetailView(repository, trashSync, route.id(), m_dependencies->petPhotoStore(), this));
        return;
    case DetailRoute::Kind::Visit:
        showCard(new VisitDetailView(repository, trashSync, route.id(), this));
        return;
    case DetailRoute::Kind::Intake:
        showCard(new IntakeDetailView(repository, trashSync, route.id(), this));
        return;
    }
}

DetailRouteView::~DetailRouteView() = default;

void DetailRouteView::takeFocus()
{
    if (auto *card = findChild<CardDetailView *>(QString(), Qt::FindDirectChildrenOnly))
        card->takeFocusOnceLoaded();
}

#include "moc_DetailRouteView.cpp"

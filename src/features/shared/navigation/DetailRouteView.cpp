#include "features/shared/navigation/DetailRouteView.h"

#include "features/clients/ClientDetailView.h"
#include "features/intake/IntakeDetailView.h"
#include "features/pets/PetDetailView.h"
#include "features/session/AppDependencies.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitDetailView.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct PendingCard
{
    QString title;
    QString symbol;
};

// The cards themselves arrive with their areas; until then each kind says so plainly.
PendingCard pendingCard(DetailRoute::Kind kind)
{
    switch (kind) {
    case DetailRoute::Kind::Client:
        return {u"Kunde"_s, u"person"_s};
    case DetailRoute::Kind::Pet:
        return {u"Tier"_s, u"pawprint"_s};
    case DetailRoute::Kind::Visit:
        return {u"Besuch"_s, u"calendar"_s};
    case DetailRoute::Kind::Intake:
        return {u"Termineingang"_s, u"tray.and.arrow.down"_s};
    }
    return {u"Karte"_s, u"questionmark.square.dashed"_s};
}

} // namespace

template <typename Card>
void DetailRouteView::showCard(Card *card)
{
    m_cardTitle = card->cardTitle();
    connect(card, &Card::cardTitleChanged, this, [this](const QString &title) {
        m_cardTitle = title;
        Q_EMIT cardTitleChanged(title);
    });
    layout()->addWidget(card);
}

DetailRouteView::DetailRouteView(const DetailRoute &route,
                                 std::shared_ptr<AppDependencies> dependencies, QWidget *parent)
    : QWidget(parent), m_route(route), m_dependencies(std::move(dependencies))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_dependencies) {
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
    const PendingCard pending = pendingCard(route.kind());
    m_cardTitle = pending.title;
    layout->addWidget(new ContentUnavailableView(
        pending.title, pending.symbol, ContentUnavailableView::cardNotYetAvailable(), this));
}

DetailRouteView::~DetailRouteView() = default;

#include "features/shared/navigation/DetailRouteView.h"

#include "features/session/AppDependencies.h"
#include "features/shared/widgets/ContentUnavailableView.h"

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

DetailRouteView::DetailRouteView(const DetailRoute &route,
                                 std::shared_ptr<AppDependencies> dependencies, QWidget *parent)
    : QWidget(parent), m_route(route), m_dependencies(std::move(dependencies))
{
    const PendingCard card = pendingCard(route.kind());
    m_cardTitle = card.title;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ContentUnavailableView(
        card.title, card.symbol, ContentUnavailableView::cardNotYetAvailable(), this));
}

DetailRouteView::~DetailRouteView() = default;

#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtWidgets/QWidget>

#include <memory>

class AppDependencies;

/**
 * The card of one route: a client, pet, visit or booking intake. The card reads its record
 * through the open store's dependency set, which must be given and which this view keeps
 * alive while it shows.
 */
class DetailRouteView : public QWidget
{
    Q_OBJECT

public:
    DetailRouteView(const DetailRoute &route, std::shared_ptr<AppDependencies> dependencies,
                    QWidget *parent = nullptr);
    ~DetailRouteView() override;

    const DetailRoute &route() const { return m_route; }
    /** The card's own title for its window or column. */
    QString cardTitle() const { return m_cardTitle; }
    /** Puts the focus on the card's first control as soon as it can take it. */
    void takeFocus();

Q_SIGNALS:
    void cardTitleChanged(const QString &title);

private:
    /** A card that names itself and may rename itself once loaded. */
    template <typename Card>
    void showCard(Card *card);

    DetailRoute m_route;
    std::shared_ptr<AppDependencies> m_dependencies;
    QString m_cardTitle;
};

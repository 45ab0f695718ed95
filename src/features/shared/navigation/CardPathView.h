#pragma once

#include "features/shared/navigation/CardPathPosition.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class AppDependencies;
class CardBackBar;
class DetailRouteView;

/**
 * A card stack: shows only the top card, with the back bar while cards are pushed. Any change
 * of depth or top route builds the shown card afresh; cards below the top are not kept.
 */
class CardPathView : public QWidget
{
    Q_OBJECT

public:
    /** `dependencies`, never null, are the open store's, through which every card reads. */
    CardPathView(std::shared_ptr<AppDependencies> dependencies, QWidget *parent = nullptr);
    ~CardPathView() override;

    void showStack(const DetailRoute &root, const QList<DetailRoute> &path);

    std::optional<CardPathPosition> position() const { return m_position; }
    DetailRouteView *card() const { return m_card; }
    bool hasBackBar() const;

Q_SIGNALS:
    /** The back bar was pressed; the owner of the path pops it. */
    void backRequested();
    void cardTitleChanged(const QString &title);

private:
    std::shared_ptr<AppDependencies> m_dependencies;
    CardBackBar *m_backBar;
    DetailRouteView *m_card = nullptr;
    std::optional<CardPathPosition> m_position;
};

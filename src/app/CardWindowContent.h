#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class AppDependencies;
class CardPathView;
class CardWindowNavigation;

/**
 * A card window's content for one generation of the open store: its own card stack over the
 * window's root route. Card links inside push onto this stack, not the main window's.
 */
class CardWindowContent : public QWidget
{
    Q_OBJECT

public:
    using OpenWindow = std::function<void(const DetailRoute &)>;

    CardWindowContent(const DetailRoute &root, std::shared_ptr<AppDependencies> dependencies,
                      OpenWindow openWindow, QWidget *parent = nullptr);

    CardWindowNavigation *navigation() const { return m_navigation; }
    CardPathView *pathView() const { return m_pathView; }

Q_SIGNALS:
    void cardTitleChanged(const QString &title);

private:
    CardWindowNavigation *m_navigation;
    CardPathView *m_pathView;
};

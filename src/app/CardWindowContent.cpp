/*
 * Joins a card stack to a navigation of its own. Links pushed through the environment and back
 * requests from the view both change that navigation, whose change signal then makes the view show
 * the root and path again. The view itself never alters the path.
 */
#include "app/CardWindowContent.h"

#include "app/CardWindowNavigation.h"
#include "features/session/AppDependencies.h"
#include "features/shared/navigation/CardPathView.h"
#include "features/shared/navigation/NavigationEnvironment.h"

#include <QtWidgets/QVBoxLayout>

CardWindowContent::CardWindowContent(const DetailRoute &root,
                                     std::shared_ptr<AppDependencies> dependencies,
                                     OpenWindow openWindow, QWidget *parent)
    : QWidget(parent),
      m_navigation(new CardWindowNavigation(root, this)),
      m_pathView(new CardPathView(std::move(dependencies), this))
{
    setMinimumSize(480, 480);
    NavigationEnvironment *environment = NavigationEnvironment::install(this);
    environment->setCardWindowPush([navigation = m_navigation](const DetailRoute &route) {
        navigation->push(route);
    });
    environment->setOpenWindow(std::move(openWindow));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pathView);

    // Connected before the stack is first shown, so a title emitted during that call is passed on
    // too.
    connect(m_pathView, &CardPathView::cardTitleChanged, this, &CardWindowContent::cardTitleChanged);
    connect(m_pathView, &CardPathView::backRequested, m_navigation, &CardWindowNavigation::goBack);
    const auto show = [this] { m_pathView->showStack(m_navigation->root(), m_navigation->path()); };
    connect(m_navigation, &CardWindowNavigation::pathChanged, this, show);
    // This calls the lambda above, which hides QWidget::show() here; it fills the stack and does
    // not make the widget visible.
    show();
}

#include "moc_CardWindowContent.cpp"

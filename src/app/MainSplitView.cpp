#include "app/MainSplitView.h"

#include "app/CardColumn.h"
#include "app/MainSplitModel.h"
#include "app/SidebarView.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSplitter>

using namespace Qt::StringLiterals;

namespace {

QWidget *chooseSectionPlaceholder(QWidget *parent)
{
    return new ContentUnavailableView(u"Bereich auswählen"_s, u"sidebar.left"_s, QString(), parent);
}

// The lists and pages arrive with their areas; until then each section says so plainly.
QWidget *sectionPlaceholder(SidebarSection section, QWidget *parent)
{
    if (section == SidebarSection::Shop)
        return chooseSectionPlaceholder(parent);
    return new ContentUnavailableView(section.title(), section.systemImage(),
                                      ContentUnavailableView::sectionNotYetAvailable(), parent);
}

} // namespace

MainSplitView::MainSplitView(MainSplitModel *model, OpenWindow openWindow, QWidget *parent)
    : QWidget(parent), m_model(model), m_splitter(new QSplitter(Qt::Horizontal, this))
{
    m_model->setParent(this);
    NavigationEnvironment *environment = NavigationEnvironment::install(this);
    environment->setMainNavigation(&m_model->navigation());
    environment->setOpenWindow(std::move(openWindow));
    m_sidebar = new SidebarView(*m_model, m_splitter);
    m_splitter->addWidget(m_sidebar);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_splitter->setStretchFactor(0, 0);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(&m_model->navigation(), &MainNavigation::sectionChanged, this,
            &MainSplitView::showSection);
    showSection();
}

void MainSplitView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_refreshedOnce, true))
        m_model->refresh();
}

void MainSplitView::showSection()
{
    const std::optional<SidebarSection> section = m_model->navigation().section();
    disposeWidget(std::exchange(m_mainColumn, nullptr));
    disposeWidget(std::exchange(m_cardColumn, nullptr));

    QList<int> sizes{MainSplitModel::sidebarWidth.ideal};
    if (MainSplitModel::layoutFor(section) == MainSplitModel::Layout::FullPage) {
        m_mainColumn = sectionPlaceholder(*section, m_splitter);
        m_splitter->addWidget(m_mainColumn);
        sizes.append(width() - sizes.constFirst());
    } else {
        const MainSplitModel::ColumnWidth listWidth =
            section ? MainSplitModel::listColumnWidth(*section) : MainSplitModel::listColumnWidth(SidebarSection::Clients);
        m_mainColumn = section ? sectionPlaceholder(*section, m_splitter)
                               : chooseSectionPlaceholder(m_splitter);
        m_mainColumn->setMinimumWidth(listWidth.minimum);
        m_cardColumn = new CardColumn(*m_model, m_splitter);
        m_splitter->addWidget(m_mainColumn);
        m_splitter->addWidget(m_cardColumn);
        sizes << listWidth.ideal << std::max(MainSplitModel::cardColumnWidth.ideal,
                                             width() - sizes.constFirst() - listWidth.ideal);
    }
    for (int index = 1; index < m_splitter->count(); ++index) {
        m_splitter->setStretchFactor(index, 1);
        // A hairline between the columns.
        QSplitterHandle *handle = m_splitter->handle(index);
        handle->setAutoFillBackground(true);
        handle->setBackgroundRole(QPalette::Mid);
    }
    m_splitter->setSizes(sizes);
}

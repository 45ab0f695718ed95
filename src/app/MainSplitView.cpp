/*
 * Lays out the main window as a splitter: the sidebar at index 0, which stays, then the columns of
 * the current section, which are rebuilt when the navigation changes section. showSection disposes
 * of the old columns, builds the new ones, sets their least widths and then applies the widths the
 * model works out. A change of selection just shows or hides the card column. Drags go back to the
 * model, so the next width calculation starts from them. Column positions in the splitter must
 * match the model's column list, since widths are passed by index.
 */
#include "app/MainSplitView.h"

#include "app/CardColumn.h"
#include "app/MainSplitModel.h"
#include "app/SettingsPage.h"
#include "app/SidebarView.h"
#include "features/clients/ClientListView.h"
#include "features/import/ImportView.h"
#include "features/intake/IntakeListView.h"
#include "features/overview/OverviewView.h"
#include "features/pets/PetListView.h"
#include "features/visits/VisitListView.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/FocusOrder.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/statistics/StatisticsView.h"
#include "features/sync/SyncOfflineAlert.h"
#include "features/sync/SyncTriggers.h"
#include "features/trash/TrashSyncState.h"
#include "features/trash/TrashView.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSplitter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QWidget *chooseSectionPlaceholder(QWidget *parent)
{
    return new ContentUnavailableView(u"Bereich auswählen"_s, u"sidebar.left"_s, QString(), parent);
}

} // namespace

MainSplitView::MainSplitView(MainSplitModel *model, OpenWindow openWindow, QWidget *parent)
    : QWidget(parent), m_model(model), m_splitter(new QSplitter(Qt::Horizontal, this))
{
    // The view owns the model from here on and deletes it as a child object.
    m_model->setParent(this);
    NavigationEnvironment *environment = NavigationEnvironment::install(this);
    environment->setMainNavigation(&m_model->navigation());
    environment->setListState(&m_model->listState());
    environment->setOpenWindow(std::move(openWindow));
    if (SyncEngine *engine = m_model->dependencies()->syncEngine())
        new SyncOfflineAlert(*engine, this);
    m_sidebar = new SidebarView(*m_model, m_splitter);
    m_splitter->addWidget(m_sidebar);
    connect(m_sidebar, &SidebarView::sectionChosen, this, [this](SidebarSection section) {
        // Choosing the settings again leaves an open sub-page for the overview.
        if (section == SidebarSection::Settings)
            if (auto *settings = qobject_cast<SettingsPage *>(m_mainColumn))
                settings->showOverview();
    });
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(MainSplitModel::dividerWidth);
    // QSplitter emits this when a handle is moved but not for setSizes, so widths set by
    // applyColumnWidths are not kept as if the user had dragged them.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int, int divider) {
        // A hidden card column still has an entry in sizes(), and keepDraggedWidths ignores a list
        // longer than the shown columns, so the surplus is cut off first.
        m_model->keepDraggedWidths(m_splitter->sizes().first(m_model->shownColumns().size()), divider);
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(&m_model->navigation(), &MainNavigation::sectionChanged, this,
            &MainSplitView::showSection);
    connect(&m_model->navigation(), &MainNavigation::selectionChanged, this,
            &MainSplitView::showCardColumn);
    // The navigation already has its starting section, so that one is shown by a direct call.
    showSection();
}

void MainSplitView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag limits the first reads and the notice to the triggers to the first show; hiding and
    // showing again does not repeat them.
    if (!std::exchange(m_refreshedOnce, true)) {
        m_model->refresh();
        if (SyncTriggers *triggers = m_model->syncTriggers())
            triggers->windowShown();
    }
}

void MainSplitView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Worked out from the kept widths, not from the current ones, so a list squeezed by a narrow
    // window regains its width when the window grows.
    applyColumnWidths();
}

void MainSplitView::showSection()
{
    const std::optional<SidebarSection> section = m_model->navigation().section();
    // A page opened from within the page before, as a tile of the overview, takes the focus with it.
    const QWidget *focused = window()->focusWidget();
    // Must be known before the old columns go. In the constructor both are null, so the first page
    // does not take the focus.
    const bool focusInPage = focused && ((m_mainColumn && m_mainColumn->isAncestorOf(focused))
                                         || (m_cardColumn && m_cardColumn->isAncestorOf(focused)));
    // The members are cleared first, so a call into showCardColumn during the disposal finds no
    // column and returns. The loop over the splitter below counts on the old columns having left
    // it by then.
    disposeWidget(std::exchange(m_mainColumn, nullptr));
    disposeWidget(std::exchange(m_cardColumn, nullptr));

    if (section == SidebarSection::Settings) {
        m_mainColumn = new SettingsPage(*m_model, m_splitter);
        m_splitter->addWidget(m_mainColumn);
    } else if (section == SidebarSection::Trash) {
        m_mainColumn = new TrashView(m_model->dependencies()->repository(),
                                     m_model->dependencies()->trashSyncState(), {}, m_splitter);
        m_splitter->addWidget(m_mainColumn);
    } else if (section == SidebarSection::Statistics) {
        m_mainColumn = new StatisticsView(m_model->dependencies()->repository(),
                                          m_model->dependencies()->syncStatusSource(), m_splitter);
        m_splitter->addWidget(m_mainColumn);
    } else if (section == SidebarSection::ImportReview) {
        AppSession *session = m_model->session();
        m_mainColumn = new ImportView(m_model->dependencies()->repository(),
                                      session ? &session->importWorkflow() : nullptr,
                                      session ? &session->defaults() : nullptr, m_splitter);
        m_splitter->addWidget(m_mainColumn);
    } else if (section == SidebarSection::Overview) {
        m_mainColumn = new OverviewView(m_model->dependencies()->repository(),
                                        m_model->dependencies()->syncStatusSource(), m_splitter);
        m_splitter->addWidget(m_mainColumn);
    } else if (MainSplitModel::layoutFor(section) == MainSplitModel::Layout::FullPage) {
        // Every other page is built above; the shop is switched off in this product and never listed.
        Q_ASSERT(section == SidebarSection::Shop);
        m_mainColumn = chooseSectionPlaceholder(m_splitter);
        m_splitter->addWidget(m_mainColumn);
    } else {
        const AppDependencies &dependencies = *m_model->dependencies();
        if (section == SidebarSection::Clients) {
            m_mainColumn = new ClientListView(dependencies.repository(),
                                              dependencies.trashSyncState(), m_splitter);
        } else if (section == SidebarSection::Pets) {
            m_mainColumn = new PetListView(dependencies.repository(),
                                           dependencies.trashSyncState(), dependencies.petPhotoStore(),
                                           m_splitter);
        } else if (section == SidebarSection::Visits) {
            m_mainColumn = new VisitListView(dependencies.repository(),
                                             dependencies.trashSyncState(), m_splitter);
        } else if (section == SidebarSection::BookingIntake) {
            m_mainColumn = new IntakeListView(dependencies.repository(), m_splitter);
        } else {
            // A new section with a list column needs its own branch above, or it gets the
            // placeholder in builds without assertions.
            Q_ASSERT(!section);
            m_mainColumn = chooseSectionPlaceholder(m_splitter);
        }
        // The card column is built even while hidden, so selecting an entry needs no more than a
        // change of visibility.
        m_cardColumn = new CardColumn(*m_model, m_splitter);
        connect(m_cardColumn, &CardColumn::closedWithFocus, this, &MainSplitView::focusMainColumn);
        m_splitter->addWidget(m_mainColumn);
        m_splitter->addWidget(m_cardColumn);
        m_cardColumn->setVisible(m_model->showsCardColumn());
    }
    const QList<MainSplitModel::Column> columns = MainSplitModel::columnsFor(section);
    for (int index = 0; index < m_splitter->count(); ++index) {
        // The sidebar passes through this loop for each section too; installing the same event
        // filter again does not make it run twice.
        keepColumnWhole(index);
        // Content that grows later, such as a card opened beside the list, widens it again.
        m_splitter->widget(index)->installEventFilter(this);
        // Only the last column grows with the window; the others keep their width.
        m_splitter->setStretchFactor(index, index + 1 == m_splitter->count() ? 1 : 0);
        if (index == 0)
            continue;
        // A hairline between the columns.
        QSplitterHandle *handle = m_splitter->handle(index);
        handle->setAutoFillBackground(true);
        handle->setBackgroundRole(QPalette::Mid);
    }
    applyColumnWidths();
    if (focusInPage)
        focusMainColumn();
}

void MainSplitView::keepColumnWhole(int index)
{
    // Taken from columnsFor, so a hidden card column gets its least width as well. When the
    // section has changed to a full page but the old three columns still stand, index 2 is beyond
    // the list and is skipped.
    const QList<MainSplitModel::Column> columns = MainSplitModel::columnsFor(m_model->navigation().section());
    QWidget *column = m_splitter->widget(index);
    if (!column || index >= columns.size())
        return;
    // A larger font asks for more than the column's least width; its texts stay whole.
    const int least = std::max(columns[index].width.minimum, column->minimumSizeHint().width());
    // A client list with a least width of 300 and a hint of 340 gets 340, and goes back to 300
    // once the hint shrinks.
    if (column->minimumWidth() != least)
        column->setMinimumWidth(least);
}

bool MainSplitView::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends a column this event when the size needs of its contents may have changed. It is
    // passed on, so the column still lays itself out.
    if (event->type() == QEvent::LayoutRequest) {
        const int index = m_splitter->indexOf(qobject_cast<QWidget *>(watched));
        if (index >= 0)
            keepColumnWhole(index);
    }
    return QWidget::eventFilter(watched, event);
}

void MainSplitView::focusMainColumn()
{
    // Once the new column is shown and laid out.
    QMetaObject::invokeMethod(
        this,
        [this, column = QPointer<QWidget>(m_mainColumn)] {
            // The section may have changed again before this runs. The pointer is then null or no
            // longer the main column, and the focus is left alone.
            if (column && column == m_mainColumn)
                FocusOrder::focusFirst(*column);
        },
        Qt::QueuedConnection);
}

void MainSplitView::showCardColumn()
{
    // isVisibleTo works before the window itself is shown, when isVisible would still be false.
    // Moving from one selected entry to another changes nothing here and returns.
    if (!m_cardColumn || m_cardColumn->isVisibleTo(this) == m_model->showsCardColumn())
        return;
    m_cardColumn->setVisible(m_model->showsCardColumn());
    applyColumnWidths();
}

void MainSplitView::applyColumnWidths()
{
    const qsizetype shown = m_model->shownColumns().size();
    // Three shown columns have two dividers of 1 pixel, so 1200 pixels leave 1198 for the columns.
    // With the card hidden there is one divider, and the card's entry is filled with 0 below.
    const int dividers = int(shown - 1) * m_splitter->handleWidth();
    QList<int> widths = m_model->columnWidths(m_splitter->contentsRect().width() - dividers);
    // A hidden card column keeps no width.
    widths.resize(m_splitter->count(), 0);
    m_splitter->setSizes(widths);
}

#include "moc_MainSplitView.cpp"

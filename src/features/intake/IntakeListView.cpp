/*
 * Shows the booking list and keeps it in step with its model in both directions. Model signals
 * redraw the filter bar, the message over the list and the selected row; clicks and keys on a row
 * are written back as a selection or open the row menu. A flag held while the view follows the
 * model stops that update from returning as a user choice. The model reads data only while this
 * widget is shown, so the show and hide events drive it.
 */
#include "features/intake/IntakeListView.h"

#include "features/intake/IntakeFilterBar.h"
#include "features/intake/IntakeListModel.h"
#include "features/intake/IntakeRow.h"
#include "features/intake/IntakeRowListModel.h"
#include "features/lists/RowSelection.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/ContentUnavailableView.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

IntakeListModel *intakeListModelFor(CRMRepository &repository, const QWidget *parent, SalonDayClock::Now now)
{
    // The environment is looked up from the parent because this runs in the view's initializer
    // list, before the view itself is built. For the same reason the model starts without a
    // QObject parent; the constructor body adopts it.
    const NavigationEnvironment::Values environment = NavigationEnvironment::of(parent);
    auto *model = new IntakeListModel(repository, environment.mainNavigation, std::move(now));
    model->setOpenWindow(environment.openWindow);
    return model;
}

} // namespace

// m_model is declared before m_filterBar and so initialized first, which matters because the
// filter bar is constructed with a reference to the model. Moving the declarations in the header
// would break this.
IntakeListView::IntakeListView(CRMRepository &repository, QWidget *parent, SalonDayClock::Now now)
    : QWidget(parent),
      m_model(intakeListModelFor(repository, parent, std::move(now))),
      m_filterBar(new IntakeFilterBar(*m_model, this)),
      m_list(new QListView(this)),
      m_overlay(new ContentUnavailableView(this)),
      m_menu(this)
{
    m_model->setParent(this);

    auto *title = new QLabel(u"Termineingang"_s, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyle::font(font(), TextStyle::Title2, QFont::Bold));
    title->setContentsMargins(12, 10, 8, 0);

    // Must precede the selectionModel() connection below: setModel() gives the view a new
    // selection model, and a connection made to an earlier one would no longer report the user's
    // clicks.
    m_list->setModel(&m_model->rowsModel());
    m_list->setItemDelegate(new IntakeRow(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The badges wrap at the row's width, so a new width lays the rows out again.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(u"Termineingang"_s);
    // Key presses go to the focused list, not to this widget, so Return and the menu keys are
    // caught in eventFilter().
    m_list->installEventFilter(this);
    connect(m_list, &QListView::customContextMenuRequested, this, &IntakeListView::openRowMenu);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IntakeListView::selectCurrentRow);

    // The overlay lies over the list, in the same cell.
    auto *body = new QGridLayout;
    body->setContentsMargins({});
    body->addWidget(m_list, 0, 0);
    body->addWidget(m_overlay, 0, 0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(title);
    column->addWidget(m_filterBar);
    column->addLayout(body, 1);

    connect(m_model, &IntakeListModel::changed, this, &IntakeListView::showModel);
    connect(m_model, &IntakeListModel::selectionChanged, this, &IntakeListView::showSelection);
    // Not from inside the menu's own signals: the alert opens once the menu has closed.
    connect(m_model, &IntakeListModel::menuFailureChanged, this, &IntakeListView::showMenuFailure,
            Qt::QueuedConnection);
    // Draws the state the model already has, since signals sent before the connections above were
    // not seen here.
    showModel();
}

IntakeListView::~IntakeListView() = default;

QMenu *IntakeListView::rowMenu() const
{
    return m_menu.menu();
}

void IntakeListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void IntakeListView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void IntakeListView::showModel()
{
    m_filterBar->showModel();
    const std::optional<IntakeListModel::EmptyState> empty = m_model->emptyState();
    if (empty)
        m_overlay->setContent(empty->title, empty->symbolName, empty->description);
    m_overlay->setVisible(empty.has_value());
    // A changed row set can move the selected booking to another row or filter it out, so the
    // selection is placed again after each model change.
    showSelection();
}

void IntakeListView::showSelection()
{
    const std::optional<DetailRoute> selected = m_model->selection();
    // Row -1 stands for nothing to highlight: no selection, a route of another kind, or a booking
    // the filter hides. In the last case the model's selection stays as it is.
    const int row = selected && selected->kind() == DetailRoute::Kind::Intake ? m_model->rowOf(selected->id()) : -1;
    const QModelIndex index = m_model->rowsModel().index(row, 0);
    RowSelection::show(*m_list, index, m_showingSelection);
}

void IntakeListView::selectCurrentRow()
{
    if (m_showingSelection)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        // The list never clears the selection on its own; it shows the kept one again.
        showSelection();
        return;
    }
    m_model->select(DetailRoute::intake(selected.first().data(rowIdRole).toUuid()));
}

bool IntakeListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && RowMenuHost::isMenuKey(event)) {
        openCurrentRowMenu();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Pressing Return on a row that is already selected causes no selectionChanged, so the
        // route is written to the model directly. Without a current row the key goes on to the
        // default handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
            m_model->select(DetailRoute::intake(m_list->currentIndex().data(rowIdRole).toUuid()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void IntakeListView::openRowMenu(const QPoint &viewportPosition)
{
    const QModelIndex index = m_list->indexAt(viewportPosition);
    // Empty space has no menu; an open one closes all the same.
    m_menu.popup(index.isValid() ? m_model->contextMenu({DetailRoute::intake(index.data(rowIdRole).toUuid())})
                                 : QList<MenuEntry>(),
                 m_list->viewport()->mapToGlobal(viewportPosition));
}

void IntakeListView::openCurrentRowMenu()
{
    const QModelIndex index = m_list->currentIndex();
    if (!index.isValid())
        return;
    m_menu.popup(m_model->contextMenu({DetailRoute::intake(index.data(rowIdRole).toUuid())}),
                 RowMenuHost::rowPosition(*m_list, index));
}

void IntakeListView::showMenuFailure()
{
    // The call is queued, so the failure may already be gone when it runs. The message is handed
    // to the menu host before it is dismissed, because dismissing comes last and ends the model's
    // hold on it.
    if (!m_model->menuFailure())
        return;
    m_menu.showFailure(m_model->menuFailure());
    m_model->dismissMenuFailure();
}

#include "moc_IntakeListView.cpp"

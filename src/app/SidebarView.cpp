/*
 * Shows the sidebar and keeps its highlight in step with the navigation. Clicks and keyboard moves
 * only ask the navigation for a section or the model for a pinned group; showNavigation then reads
 * back which section is in force and marks its row, or none. The highlight therefore follows the
 * navigation's answer and not the user's last click.
 */
#include "app/SidebarView.h"

#include "app/MainSplitModel.h"
#include "app/SidebarDelegate.h"
#include "features/session/AppDependencies.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/SidebarModel.h"
#include "features/trash/SidebarBottomBlock.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

SidebarView::SidebarView(MainSplitModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_list(new QListView(this)),
      m_bottom(new SidebarBottomBlock(model.storeInfo().environment,
                                      model.dependencies()->syncEngine(), model.session(), this))
{
    auto *title = new QLabel(u"Tandor"_s, this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    title->setContentsMargins(14, 12, 8, 6);

    m_list->setModel(&model.sidebar());
    m_list->setItemDelegate(new SidebarDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(18, 18));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::StrongFocus);
    // List and viewport leave their background unpainted, so the colour filled in by paintEvent
    // shows through behind the rows.
    m_list->setAutoFillBackground(false);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAccessibleName(u"Bereiche"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_bottom);

    MainNavigation &navigation = model.navigation();
    // A click is reported for the row already current too, which currentRowChanged stays silent
    // about. It is also the only way from this list to open a pinned group.
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { rowActivated(index.row()); });
    // The selection model is created by setModel, so this connection must come after it; setting
    // another model later would leave the connection on the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Focus entering a list without a current row makes the first row current; only
                // moving from a row chooses a section.
                if (!previous.isValid())
                    return;
                // Group rows are buttons: moving onto one must not open it.
                if (current.isValid() && m_model.sidebar().sectionAt(current.row()))
                    rowActivated(current.row());
                else
                    showNavigation();
            });
    connect(m_bottom, &SidebarBottomBlock::openTrash, this, [&navigation] {
        navigation.selectSection(SidebarSection::Trash, false);
    });
    connect(&navigation, &MainNavigation::sectionChanged, this, &SidebarView::showNavigation);
    connect(&navigation, &MainNavigation::keptSelectionTokenChanged, this,
            &SidebarView::showNavigation);
    // Added or removed rows can shift the section to another row number, so its row is looked up
    // again.
    connect(&model.sidebar(), &QAbstractItemModel::rowsInserted, this, &SidebarView::showNavigation);
    connect(&model.sidebar(), &QAbstractItemModel::rowsRemoved, this, &SidebarView::showNavigation);
    connect(&model, &MainSplitModel::refreshed, this,
            [this] { m_bottom->setTrashCount(m_model.trashCount(), m_model.trashCountError()); });
    showNavigation();
}

void SidebarView::paintEvent(QPaintEvent *)
{
    // Read from the palette in force.
    QPainter painter(this);
    painter.fillRect(rect(), AppPalette::sidebarBackground(palette()));
}

// A row is a section, a pinned group or neither. The navigation is changed before the signal, so
// receivers already find its answer. After a group, or a row that is neither, the last call puts
// the highlight back on the section in force.
void SidebarView::rowActivated(int row)
{
    if (const auto section = m_model.sidebar().sectionAt(row)) {
        m_model.navigation().selectSection(*section, false);
        Q_EMIT sectionChosen(*section);
    } else if (const auto group = m_model.sidebar().groupAt(row))
        m_model.openPinned(*group);
    showNavigation();
}

void SidebarView::showNavigation()
{
    const std::optional<SidebarSection> section = m_model.navigation().section();
    const int row = section ? m_model.sidebar().rowOf(*section) : -1;
    QItemSelectionModel *selection = m_list->selectionModel();
    // Without the blocker, setting the current row would come back through currentRowChanged as if
    // the user had chosen it. The view misses the selection's signals as well, which is why it is
    // told to repaint below.
    const QSignalBlocker blocker(selection);
    if (row >= 0) {
        const QModelIndex index = m_model.sidebar().index(row);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // Clears the current row along with the selection, so the next row to become current has
        // no predecessor and does not choose a section.
        selection->clear();
    }
    m_list->viewport()->update();
    m_bottom->setTrashSelected(section == SidebarSection::Trash);
}

#include "moc_SidebarView.cpp"

/*
 * Builds the start page once and refills it from OverviewModel each time the model emits changed.
 * showModel is the path for that: heading, error and tiles are updated in place, while visit rows
 * and shortcut buttons are disposed of and made anew. Presses go the other way, from a tile, row
 * or button into the model, which opens the matching list or visit. Show and hide events tell the
 * model whether the page is shown, and a resize decides anew whether the two panels stand beside
 * or below each other.
 */
#include "features/overview/OverviewView.h"

#include "domain/navigation/DetailRoute.h"
#include "features/overview/OverviewModel.h"
#include "features/overview/OverviewShortcutButton.h"
#include "features/overview/OverviewVisitRow.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/BrandPanel.h"
#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/widgets/AdaptiveGrid.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/statistics/DataFreshnessNote.h"
#include "features/statistics/KPITile.h"

#include <QtCore/QEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int overviewMaximumWidth = 1400;
constexpr int overviewPadding = 24;

// The page does not exist yet when this runs, so the environment is looked up from its future
// parent. The model comes back without a QObject parent; the constructor that receives it adopts
// it.
OverviewModel *makeOverviewModel(CRMRepository &repository, const QWidget *parent, SalonDayClock::Now now)
{
    const NavigationEnvironment::Values environment = NavigationEnvironment::of(parent);
    return new OverviewModel(repository, environment.listState, environment.mainNavigation, std::move(now));
}

// Rows and buttons of an earlier reload; a pressed one may still be inside its own signal.
void clearOverviewLayout(QVBoxLayout *layout)
{
    // takeAt passes the layout item to the caller, so it must be deleted here. The widget is not
    // owned by its item and has to be taken from it first.
    while (QLayoutItem *item = layout->takeAt(0)) {
        disposeWidget(item->widget());
        delete item;
    }
}

} // namespace

OverviewView::OverviewView(CRMRepository &repository, SyncStatusSource &sync, QWidget *parent,
                           SalonDayClock::Now now)
    : OverviewView(makeOverviewModel(repository, parent, std::move(now)), sync, parent)
{
}

OverviewView::OverviewView(OverviewModel *model, SyncStatusSource &sync, QWidget *parent)
    : QScrollArea(parent), m_model(model)
{
    // From here on the model is destroyed together with the page's other children, so a caller
    // must not delete it or keep it longer than the page.
    m_model->setParent(this);
    setWindowTitle(u"Übersicht"_s);
    setAccessibleName(u"Übersicht"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);

    // The page widget fills the viewport, while the content in it stops growing at
    // overviewMaximumWidth. In a viewport 1800 wide the content takes 1400 and the stretch behind
    // it the other 400.
    auto *page = new QWidget;
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(page);
    content->setMaximumWidth(overviewMaximumWidth);
    pageLayout->addWidget(content, 1);
    pageLayout->addStretch(0);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(overviewPadding, overviewPadding, overviewPadding, overviewPadding);
    layout->setSpacing(22);

    m_heading = new QLabel(content);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(TextStyle::font(font(), TextStyle::Title2, QFont::DemiBold));
    layout->addWidget(m_heading);

    m_note = new DataFreshnessNote(sync, content);
    layout->addWidget(m_note);

    m_loadError = new InlineNotice(InlineNotice::Kind::Danger, content);
    layout->addWidget(m_loadError);

    m_loading = new LoadStatePlaceholder(QString(), content);
    layout->addWidget(m_loading);

    m_tileGrid = new AdaptiveGrid(200, 12, 12, content);
    // The order must be that of OverviewModel::tiles(), because showModel pairs contents and tiles
    // by index alone.
    for (const OverviewModel::Tile tile : {OverviewModel::Tile::Completed, OverviewModel::Tile::Revenue,
                                           OverviewModel::Tile::Tips, OverviewModel::Tile::ClientsAndPets}) {
        auto *kpi = new KPITile;
        // The guarded pointer turns null with the model, so a press that arrives after its end
        // does nothing.
        const QPointer<OverviewModel> target(m_model);
        connect(kpi, &KPITile::pressed, this, [target, tile] {
            if (target)
                target->openTile(tile);
        });
        m_tileGrid->addCell(kpi);
        m_tiles.append(kpi);
    }
    layout->addWidget(m_tileGrid);

    // The direction is only a start value; placePanels switches it between row and column. Both
    // panels are added with AlignTop, so in a row the shorter one keeps its own height.
    auto *panels = new QBoxLayout(QBoxLayout::LeftToRight);
    panels->setSpacing(18);
    m_panelRow = panels;
    m_recentVisitsPanel = new BrandPanel(content);
    m_recentVisitsPanel->contentLayout()->setSpacing(8);
    m_recentVisitsPanel->contentLayout()->addWidget(
        new BrandSectionTitle(u"Zuletzt erfasste Besuche"_s, u"clock"_s, m_recentVisitsPanel));
    m_noVisits = new QLabel(u"Noch keine Besuche."_s, m_recentVisitsPanel);
    m_noVisits->setTextFormat(Qt::PlainText);
    m_recentVisitsPanel->contentLayout()->addWidget(m_noVisits);
    // Must come after m_heading and m_noVisits are made, since applyColors uses both without a
    // check.
    applyColors();
    m_visitRows = new QVBoxLayout;
    m_visitRows->setSpacing(0);
    m_recentVisitsPanel->contentLayout()->addLayout(m_visitRows);
    panels->addWidget(m_recentVisitsPanel, 1, Qt::AlignTop);

    m_shortcutsPanel = new BrandPanel(content);
    m_shortcutsPanel->contentLayout()->setSpacing(8);
    m_shortcutsPanel->contentLayout()->addWidget(
        new BrandSectionTitle(u"Schnellzugriff"_s, u"arrow.right.circle"_s, m_shortcutsPanel));
    m_shortcuts = new QVBoxLayout;
    m_shortcuts->setSpacing(2);
    m_shortcutsPanel->contentLayout()->addLayout(m_shortcuts);
    panels->addWidget(m_shortcutsPanel, 1, Qt::AlignTop);
    layout->addLayout(panels);
    layout->addStretch(1);

    setWidget(page);
    // The model may already hold figures or an error, so the page is filled once at the end
    // without waiting for the signal. All widgets that showModel touches exist by now.
    connect(m_model, &OverviewModel::changed, this, &OverviewView::showModel);
    showModel();
}

OverviewView::~OverviewView() = default;

QList<OverviewVisitRow *> OverviewView::visitRows() const
{
    // Searches the panel's descendants, so no separate list has to be kept in step with
    // showVisits.
    return m_recentVisitsPanel->findChildren<OverviewVisitRow *>();
}

QList<OverviewShortcutButton *> OverviewView::shortcutButtons() const
{
    return m_shortcutsPanel->findChildren<OverviewShortcutButton *>();
}

QMenu *OverviewView::visitMenu() const
{
    return m_visitMenu;
}

void OverviewView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placePanels();
}

void OverviewView::placePanels()
{
    // Measured against the room in view: beside each other, the panels' least widths add up.
    const int beside = m_recentVisitsPanel->minimumSizeHint().width() + m_panelRow->spacing()
                       + m_shortcutsPanel->minimumSizeHint().width() + 2 * overviewPadding;
    // With least widths of 400 and 250 the sum is 400 + 18 + 250 + 48 = 716: a viewport of 716
    // still gets the row, one of 715 the column.
    const QBoxLayout::Direction direction =
        beside <= viewport()->width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_panelRow->direction() != direction)
        m_panelRow->setDirection(direction);
}

void OverviewView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Qt also sends show and hide events when a parent or the window changes its visibility, so
    // the model hears of those changes too, not only of calls on this widget.
    m_model->setShown(true);
}

void OverviewView::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    m_model->setShown(false);
}

void OverviewView::changeEvent(QEvent *event)
{
    // The colours are read per palette, so a switch to dark colours the texts anew.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QScrollArea::changeEvent(event);
}

void OverviewView::showModel()
{
    m_heading->setText(m_model->heading());
    // Without an error the notice gets an empty text, which clears the message of an earlier
    // failed read.
    m_loadError->setText(m_model->loadError().value_or(QString()));
    // Until the first figures are there, no zeros that look like an empty store.
    const bool loading = m_model->isLoading();
    m_loading->setVisible(loading);
    m_tileGrid->setVisible(!loading);
    m_recentVisitsPanel->setVisible(!loading);
    m_shortcutsPanel->setVisible(!loading);
    const QList<KPITileContent> contents = m_model->tiles();
    // The loop runs over the tiles, so the model has to deliver at least one content for each of
    // them.
    for (qsizetype index = 0; index < m_tiles.size(); ++index)
        m_tiles[index]->setContent(contents[index]);
    showVisits();
    showShortcuts();
    // Comes last, because new rows and buttons can change the least widths that the choice of
    // direction rests on.
    placePanels();
}

void OverviewView::showVisits()
{
    clearOverviewLayout(m_visitRows);
    const QList<VisitRowModel> &rows = m_model->recentVisits();
    m_noVisits->setVisible(rows.isEmpty());
    const QPointer<OverviewModel> target(m_model);
    for (const VisitRowModel &row : rows) {
        auto *button = new OverviewVisitRow(row, m_recentVisitsPanel);
        // Copied, because row refers into the model's list, which the next read may replace before
        // the click comes.
        const QUuid id = row.id;
        connect(button, &QAbstractButton::clicked, this, [target, id] {
            if (target)
                target->openVisit(id);
        });
        // The menu needs the page itself as its parent, so this is captured. As it is also the
        // context object of the connection, the lambda cannot run once the page is gone.
        connect(button, &OverviewVisitRow::menuRequested, this,
                [this, id](const QPoint &globalPos) { showVisitMenu(id, globalPos); });
        m_visitRows->addWidget(button);
    }
}

void OverviewView::showShortcuts()
{
    clearOverviewLayout(m_shortcuts);
    const QPointer<OverviewModel> target(m_model);
    for (const OverviewModel::ShortcutItem &item : m_model->shortcuts()) {
        if (item.shortcut == OverviewModel::Shortcut::ImportantFlags) {
            // The divider goes into the same layout as the buttons, so the next
            // clearOverviewLayout removes it with them.
            auto *divider = new QFrame(m_shortcutsPanel);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setForegroundRole(QPalette::Mid);
            m_shortcuts->addWidget(divider);
        }
        auto *button = new OverviewShortcutButton(item.title, item.symbolName, m_shortcutsPanel);
        // Copied out of item: the list from shortcuts() is a temporary that ends with the loop,
        // long before a click.
        const OverviewModel::Shortcut shortcut = item.shortcut;
        connect(button, &QAbstractButton::clicked, this, [target, shortcut] {
            if (target)
                target->runShortcut(shortcut);
        });
        m_shortcuts->addWidget(button);
    }
}

void OverviewView::showVisitMenu(const QUuid &visitID, const QPoint &globalPos)
{
    // Opened without a loop of its own: "Öffnen" replaces this page.
    auto *menu = new QMenu(this);
    // A closed menu deletes itself. m_visitMenu is a QPointer and becomes null with it, so
    // visitMenu() needs no bookkeeping when the menu goes away.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_visitMenu = menu;
    const QPointer<OverviewModel> target(m_model);
    CardOpenMenuItems::addTo(menu, this, DetailRoute::visit(visitID), [target, visitID] {
        if (target)
            target->openVisit(visitID);
    });
    menu->popup(globalPos);
}

void OverviewView::applyColors()
{
    // Each label's own palette is taken and only its text colour replaced, so the other roles
    // stay. The palettes are set on the labels and not on the page, so changeEvent is not
    // triggered again from here.
    QPalette heading = m_heading->palette();
    heading.setColor(QPalette::WindowText, Brand::petrol());
    m_heading->setPalette(heading);
    QPalette secondary = m_noVisits->palette();
    secondary.setColor(QPalette::WindowText, SystemColor::secondary(palette()));
    m_noVisits->setPalette(secondary);
}

#include "moc_OverviewView.cpp"

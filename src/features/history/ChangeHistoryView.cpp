/*
 * Builds the history screen and keeps its widgets in step with the model. Search, reload, sync and
 * load go straight to the model's slots; its stateChanged and visibleChanged signals both lead to
 * showState(), which sets the status area, the buttons and the empty note anew. Clicks reported by
 * the row delegate, keys caught on the list and choices in the row menu meet in toggleEntry() and
 * openEntry(). These take entry ids and look the row up when they run, so rows that moved in the
 * meantime do no harm.
 */
#include "features/history/ChangeHistoryView.h"

#include "domain/history/ChangeHistoryEntry.h"
#include "features/history/ChangeHistoryCardOpen.h"
#include "features/history/ChangeHistoryEngine.h"
#include "features/history/ChangeHistoryFilterMenu.h"
#include "features/history/ChangeHistoryListModel.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryRow.h"
#include "features/history/ChangeHistoryStatus.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/menus/LiveMenu.h"
#include "features/shared/menus/MenuButton.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *historyViewText(const QString &text, TextStyle::Style style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyle::font(parent->font(), style));
    PaletteTint::set(label, QPalette::WindowText, [](const QPalette &base) { return SystemColor::secondary(base); });
    return label;
}

} // namespace

// Members are initialised in the order the header declares them, and later ones use earlier ones:
// m_rows needs *m_model, the filter button needs m_filterMenu and the delegate needs *m_list.
// Reordering the declarations could pass on a pointer that is not set yet.
ChangeHistoryView::ChangeHistoryView(CRMRepository &repository, std::unique_ptr<ChangeHistoryEngine> engine,
                                     QWidget *parent)
    : QWidget(parent)
    , m_model(new ChangeHistoryModel(repository, std::move(engine), {}, this))
    , m_rows(new ChangeHistoryListModel(*m_model, this))
    , m_search(new CRMSearchable(u"Kunde, Tier, Feld, Wert, Gerät"_s, this))
    , m_filterMenu(new LiveMenu([this] { return ChangeHistoryFilterMenu::entries(*m_model); }, this))
    , m_filterButton(new MenuButton(m_filterMenu, this))
    , m_reload(new QPushButton(SymbolIcon::icon(u"arrow.clockwise"), u"Neu laden"_s, this))
    , m_statusSymbol(new SymbolLabel(this))
    , m_spinner(new QProgressBar(this))
    , m_statusText(new QLabel(this))
    , m_sync(new QPushButton(SymbolIcon::icon(u"arrow.triangle.2.circlepath"), ChangeHistoryStatus::syncTitle(), this))
    , m_list(new QListView(this))
    , m_row(new ChangeHistoryRow(
          *m_list, [this](const QString &id) { toggleEntry(id); }, [this](const QString &id) { openEntry(id); }))
    , m_empty(new ContentUnavailableView(this))
    , m_load(new QPushButton(SymbolIcon::icon(u"clock.arrow.circlepath"), {}, this))
    , m_menu(this)
{
    setAccessibleName(navigationTitle());
    m_filterButton->setText(u"Filter"_s);
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // In a dialog, Enter pressed in a line edit triggers an auto-default button. Turning this off
    // for all three keeps Enter in the search field from starting a reload, a sync or a load if
    // the view is placed in one.
    m_reload->setAutoDefault(false);
    m_sync->setAutoDefault(false);
    m_load->setAutoDefault(false);
    // Minimum and maximum both 0 make the bar a busy indicator without a percentage, as the length
    // of a load is not known.
    m_spinner->setRange(0, 0);
    m_spinner->setFixedWidth(48);
    m_spinner->setTextVisible(false);
    // Without this QLabel guesses the format, and a status text that happens to contain tags would
    // be rendered as rich text.
    m_statusText->setTextFormat(Qt::PlainText);
    m_statusText->setWordWrap(true);

    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_row);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Footers and open entries wrap at the row's width.
    m_list->setResizeMode(QListView::Adjust);
    // Rows are laid out 500 at a time with the event loop running in between, so 1200 rows take
    // three passes and the window keeps responding.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(500);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(navigationTitle());
    // The filter sees the list's key events before the list does, which lets Return, Enter and
    // Space toggle an entry instead of reaching the list's own key handling.
    m_list->installEventFilter(this);
    connect(m_list, &QListView::customContextMenuRequested, this, &ChangeHistoryView::openRowMenu);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addWidget(m_search, 1);
    bar->addWidget(m_filterButton);
    bar->addWidget(m_reload);

    auto *status = new QHBoxLayout;
    status->setSpacing(8);
    status->addWidget(m_statusSymbol, 0, Qt::AlignTop);
    status->addWidget(m_spinner, 0, Qt::AlignVCenter);
    status->addWidget(m_statusText, 1);

    auto *syncLine = new QHBoxLayout;
    syncLine->addWidget(m_sync);
    syncLine->addStretch(1);

    auto *loadLine = new QHBoxLayout;
    loadLine->setContentsMargins(12, 0, 12, 0);
    loadLine->addWidget(m_load);
    loadLine->addStretch(1);

    auto *head = new QVBoxLayout;
    head->setContentsMargins(20, 8, 20, 4);
    head->setSpacing(8);
    head->addLayout(bar);
    head->addWidget(historyViewText(introText(), TextStyle::Callout, this));
    head->addLayout(status);
    head->addLayout(syncLine);

    auto *footer = historyViewText(ChangeHistoryListModel::serverFooter(m_model->engine() != nullptr),
                                   TextStyle::Caption, this);
    footer->setContentsMargins(20, 4, 20, 10);

    // List and empty note share one grid cell, so the note lies over the list and showing or
    // hiding it moves nothing else.
    auto *body = new QGridLayout;
    body->setContentsMargins({});
    body->addWidget(m_list, 0, 0);
    body->addWidget(m_empty, 0, 0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(4);
    column->addLayout(head);
    column->addLayout(body, 1);
    column->addLayout(loadLine);
    column->addWidget(footer);

    // textEdited reports what the user types, not text set by setText(). With textChanged, text
    // written by showState() could come back to the model as a new search.
    connect(m_search, &QLineEdit::textEdited, m_model, &ChangeHistoryModel::setSearch);
    connect(m_reload, &QPushButton::clicked, m_model, &ChangeHistoryModel::reload);
    connect(m_sync, &QPushButton::clicked, m_model, &ChangeHistoryModel::syncAndReload);
    connect(m_load, &QPushButton::clicked, m_model, &ChangeHistoryModel::loadMore);
    connect(m_model, &ChangeHistoryModel::stateChanged, this, &ChangeHistoryView::showState);
    connect(m_model, &ChangeHistoryModel::visibleChanged, this, &ChangeHistoryView::showState);
    // No signal has arrived yet, so the first state is set by hand; until then the load button has
    // no title and the empty note is not hidden.
    showState();
}

ChangeHistoryView::~ChangeHistoryView() = default;

QString ChangeHistoryView::navigationTitle()
{
    return u"Änderungsverlauf"_s;
}

QString ChangeHistoryView::introText()
{
    return u"Wer: das Gerät (es gibt keine Benutzerkonten). Wann: die Uhrzeit auf dem Gerät bei der Änderung und die Bestätigung durch den Server. Alte Werte nur, wenn der Server sie gespeichert hat – sonst „nicht bekannt“."_s;
}

QMenu *ChangeHistoryView::rowMenu() const
{
    return m_menu.menu();
}

// std::exchange returns the old m_loaded and sets it to true: the first show gets false and
// reloads, later ones get true and just tell the model that it is visible again. The model learns
// that it is shown before the reload starts.
void ChangeHistoryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
    if (!std::exchange(m_loaded, true))
        m_model->reload();
}

void ChangeHistoryView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

// Runs after either model signal and derives everything again without asking what changed, so it
// must be cheap to repeat and must not itself alter the model.
void ChangeHistoryView::showState()
{
    const ChangeHistoryStatus status = ChangeHistoryStatus::of(*m_model);
    m_statusSymbol->setVisible(!status.busy);
    m_statusSymbol->setSymbol(status.symbol);
    m_spinner->setVisible(status.busy);
    m_statusText->setText(status.text);
    const bool warning = status.tone == ChangeHistoryStatus::Tone::Warning;
    // The flag is captured by value here, and the symbol pointer below likewise, so both functions
    // remain usable for later palettes after this call's locals are gone.
    const auto tone = [warning](const QPalette &base) {
        return warning ? SystemColor::warningText(base) : SystemColor::secondary(base);
    };
    PaletteTint::set(m_statusText, QPalette::WindowText, tone);
    SymbolLabel *symbol = m_statusSymbol;
    PaletteTint::follow(symbol, [symbol, tone](const QPalette &base) { symbol->setColor(tone(base)); });
    m_sync->setVisible(status.offersSync);

    m_reload->setEnabled(m_model->serverState().kind() != ChangeHistoryModel::ServerState::Kind::Loading);
    m_filterButton->setIcon(SymbolIcon::icon(ChangeHistoryFilterMenu::symbol(*m_model)));
    m_filterMenu->refresh();
    // Written only when the two differ: setting a line edit's text moves the cursor to the end and
    // clears the undo history, which would disturb someone typing in the middle of a word.
    if (m_search->text() != m_model->filter().search)
        m_search->setSearchText(m_model->filter().search);

    const std::optional<QString> empty = ChangeHistoryStatus::filterEmptyText(*m_model);
    if (empty)
        m_empty->setContent(*empty, u"line.3.horizontal.decrease.circle"_s, {});
    m_empty->setVisible(empty.has_value());

    const std::optional<ChangeHistoryStatus::LoadButton> load = ChangeHistoryStatus::loadButton(*m_model);
    m_load->setVisible(load.has_value());
    if (load) {
        m_load->setText(load->title);
        m_load->setEnabled(load->enabled);
    }
}

// The state is flipped first, so the height the list asks for next is that of the new state.
// Without sizeHintChanged the list would keep the old height and cut or pad the entry. An entry
// that no row shows gives a negative row, and then there is nothing to measure.
void ChangeHistoryView::toggleEntry(const QString &entryID)
{
    m_rows->setExpanded(entryID, !m_rows->isExpanded(entryID));
    const int row = m_rows->rowOfEntry(entryID);
    if (row >= 0)
        Q_EMIT m_row->sizeHintChanged(m_rows->index(row));
}

// Does nothing if the entry has left the list or has no link. The navigation environment is
// fetched on each call, not kept from construction, when the view may not yet sit in its window.
void ChangeHistoryView::openEntry(const QString &entryID)
{
    const int row = m_rows->rowOfEntry(entryID);
    const ChangeHistoryEntry *entry = row >= 0 ? m_rows->entry(row) : nullptr;
    if (!entry || !entry->link)
        return;
    const NavigationEnvironment::Values environment = NavigationEnvironment::of(this);
    ChangeHistoryCardOpen::open(ChangeHistoryCardOpen::route(*entry->link), environment.mainNavigation,
                                environment.listState);
}

QList<MenuEntry> ChangeHistoryView::rowMenuEntries(const QString &entryID)
{
    const int row = m_rows->rowOfEntry(entryID);
    const ChangeHistoryEntry *entry = row >= 0 ? m_rows->entry(row) : nullptr;
    if (!entry || !entry->link)
        return {};
    // The action captures the id, not the entry pointer: the model can reload while the menu is
    // open, and openEntry() then looks the entry up again.
    return CardOpenMenuItems::entries(
        ChangeHistoryCardOpen::route(*entry->link), [this, entryID] { openEntry(entryID); },
        NavigationEnvironment::of(this).openWindow);
}

// The position is in viewport coordinates, as indexAt() expects, and is mapped to the screen for
// the popup. A point beside the rows gives an invalid index, hence an empty id and an empty list
// of menu entries.
void ChangeHistoryView::openRowMenu(const QPoint &viewportPosition)
{
    const QModelIndex index = m_list->indexAt(viewportPosition);
    const QString id = index.data(ChangeHistoryListModel::EntryIdRole).toString();
    m_menu.popup(id.isEmpty() ? QList<MenuEntry>() : rowMenuEntries(id), m_list->viewport()->mapToGlobal(viewportPosition));
}

bool ChangeHistoryView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list)
        return QWidget::eventFilter(watched, event);
    const QModelIndex current = m_list->currentIndex();
    const QString id = current.data(ChangeHistoryListModel::EntryIdRole).toString();
    if (RowMenuHost::isMenuKey(event)) {
        if (!id.isEmpty())
            m_menu.popup(rowMenuEntries(id), RowMenuHost::rowPosition(*m_list, current));
        // The menu key is consumed even when no entry is current, so it does not travel on and
        // open some other menu.
        return true;
    }
    if (event->type() == QEvent::KeyPress && !id.isEmpty()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Other keys, such as the
        // arrows, fall through to the list and move the current row.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            toggleEntry(id);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_ChangeHistoryView.cpp"

/*
 * Builds a dialog that lists either the conflicts or the failed changes of a sync engine and hands
 * the user's choice to SyncConflictsModel. The delegate's callback and the context menu both end
 * in act, and both name their target by id, since rows are replaced at each reset. The current row
 * is likewise noted by id before a reset and looked up again after it. When the source model
 * reports a change, showModel switches between the list and the empty state and shows or hides the
 * message.
 */
#include "features/sync/SyncConflictsSheet.h"

#include "features/shared/brand/SystemColor.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/sync/SyncConflictDelegate.h"
#include "features/sync/SyncConflictsListModel.h"
#include "features/sync/SyncConflictsModel.h"

#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

QString SyncConflictsSheet::title(Part part)
{
    return part == Part::Conflicts ? u"Konflikte"_s : u"Fehlerhafte Änderungen"_s;
}

QString SyncConflictsSheet::emptyTitle(Part part)
{
    return part == Part::Conflicts ? u"Keine offenen Konflikte"_s : u"Keine fehlerhaften Änderungen"_s;
}

// Members are initialised in the order of their declaration, and the list model takes *m_model, so
// m_model must stay declared before m_listModel.
SyncConflictsSheet::SyncConflictsSheet(SyncEngine &engine, QWidget *parent, Part part)
    : QDialog(parent)
    , m_model(new SyncConflictsModel(engine, this))
    , m_listModel(new SyncConflictsListModel(*m_model, part, this))
    , m_list(new QListView(this))
{
    setWindowTitle(title(part));
    setMinimumSize(560, 380);
    resize(680, 560);

    m_delegate = new SyncConflictDelegate(*m_list, [this](const QUuid &id, SyncConflictDelegate::Action action) {
        act(id, action);
    });
    m_list->setObjectName(part == Part::Conflicts ? u"conflicts"_s : u"failedChanges"_s);
    m_list->setAccessibleName(title(part));
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_listModel);
    // Nothing can be selected, but the view still has a current index, and the keyboard menu works
    // on that.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    // Rows differ in height with their number of fields or lines, so the view must not take one
    // row's size for all.
    m_list->setUniformItemSizes(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // A context menu event from the keyboard goes to the widget with the focus, one from the mouse
    // to the widget under the pointer, so the list and its viewport are both watched.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    m_empty = new ContentUnavailableView(emptyTitle(part), u"checkmark.circle"_s, {}, this);
    m_empty->setObjectName(u"emptyState"_s);

    m_message = new QLabel(this);
    m_message->setObjectName(u"message"_s);
    // Plain text keeps characters such as "<" in a message from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, SystemColor::color(SystemColor::Red));
    m_message->setPalette(red);

    auto *buttons = new QDialogButtonBox(this);
    m_done = buttons->addButton(u"Fertig"_s, QDialogButtonBox::AcceptRole);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // The list and the empty state have the same stretch, and showModel shows just one of them,
    // which then fills the space.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty, 1);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    // At this signal the old rows are still in place, so the current index can be turned into an
    // id. The reset then clears the view's current index. Both connections are made after
    // setModel, so the view's own reset handling has run before modelReset sets the index again.
    connect(m_listModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(m_list->currentIndex());
        m_current = row ? row->id() : QUuid();
    });
    connect(m_listModel, &QAbstractItemModel::modelReset, this, [this] {
        // The Menu key needs a current conflict even before the first click.
        const int row = m_listModel->rowOfID(m_current);
        // A row found again at 3 is made current at 3. If it is gone, rowOfID gives -1 and the
        // first row takes over; an empty list gets no current row.
        if (row >= 0 || m_listModel->rowCount() > 0)
            m_list->setCurrentIndex(m_listModel->index(std::max(row, 0)));
    });
    // Qt calls slots in the order they were connected, and the list model connected in its
    // constructor. That is why its row count is already the new one in showModel.
    connect(m_model, &SyncConflictsModel::changed, this, &SyncConflictsSheet::showModel);
    showModel();
}

SyncConflictsSheet::~SyncConflictsSheet() = default;

void SyncConflictsSheet::showModel()
{
    // The list model has been rebuilt by the same signal before.
    const bool empty = m_listModel->rowCount() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    // Without a message the label is emptied and hidden, so it takes no room in the layout.
    m_message->setText(m_model->message().value_or(QString()));
    m_message->setVisible(m_model->message().has_value());
}

void SyncConflictsSheet::act(const QUuid &id, SyncConflictDelegate::Action action)
{
    using Action = SyncConflictDelegate::Action;
    // The id has to fit the action: a conflict's id for the first two cases, an operation's id for
    // retry and discard.
    switch (action) {
    case Action::KeepLocal:
    case Action::TakeServer:
        m_model->resolve(id, action == Action::KeepLocal);
        return;
    case Action::Retry:
        m_model->retryFailed(id);
        return;
    case Action::Discard:
        m_model->discardFailed(id);
        return;
    }
}

QMenu *SyncConflictsSheet::makeMenu(const QUuid &id, QWidget *parent)
{
    using Action = SyncConflictDelegate::Action;
    auto *menu = new QMenu(parent);
    // An unknown id gives row -1, then an invalid index, then null. The menu is still built, as a
    // conflict's menu with the keep-local entry disabled.
    const SyncConflictsListModel::Row *shown =
        SyncConflictsListModel::rowOf(m_listModel->index(m_listModel->rowOfID(id)));
    // The entries hold the id and not the row pointer, because a reload may replace the rows while
    // the menu is open.
    const auto add = [&](const QString &title, const QString &name, Action action) {
        QAction *item = menu->addAction(title, this, [this, id, action] { act(id, action); });
        item->setObjectName(name);
        return item;
    };
    // A failed operation's menu ends before the copy entry, as copyText finds conflicts only.
    if (shown && shown->isFailed()) {
        add(SyncConflictDelegate::retryTitle(), u"retry"_s, Action::Retry);
        add(SyncConflictDelegate::discardTitle(), u"discard"_s, Action::Discard);
        return menu;
    }
    add(SyncConflictDelegate::keepLocalTitle(), u"keepLocal"_s, Action::KeepLocal)
        ->setEnabled(shown && shown->canKeepLocal);
    add(SyncConflictDelegate::takeServerTitle(), u"takeServer"_s, Action::TakeServer);
    menu->addSeparator();
    // The text is made on the click, from the conflict as last read at that moment.
    QAction *copy = menu->addAction(u"Werte kopieren"_s, this, [this, id] {
        QGuiApplication::clipboard()->setText(m_listModel->copyText(id));
    });
    copy->setObjectName(u"copyValues"_s);
    return menu;
}

void SyncConflictsSheet::popupMenu(const QModelIndex &index, const QPoint &globalPos)
{
    const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(index);
    if (!row)
        return;
    QMenu *menu = makeMenu(row->id(), this);
    // popup returns at once, so the menu has to outlive this function; the attribute deletes it
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool SyncConflictsSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu || (watched != m_list && watched != m_list->viewport()))
        return QDialog::eventFilter(watched, event);
    const auto *request = static_cast<QContextMenuEvent *>(event);
    // A request from the keyboard belongs to the current row, wherever the pointer is. The menu
    // opens 24 pixels right of and below that row's top left corner; without a current row
    // popupMenu does nothing.
    if (request->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = m_list->currentIndex();
        const QRect shown = m_list->visualRect(current);
        popupMenu(current, m_list->viewport()->mapToGlobal(shown.topLeft() + QPoint(24, 24)));
    } else {
        // The event may come from the list or from its viewport, so the point is worked out from
        // the global position. Over empty space the index is invalid: the current row stays and no
        // menu opens.
        const QPoint point = m_list->viewport()->mapFromGlobal(request->globalPos());
        const QModelIndex index = m_list->indexAt(point);
        if (index.isValid())
            m_list->setCurrentIndex(index);
        popupMenu(index, request->globalPos());
    }
    // The event counts as handled even if no menu opened, so neither the list nor the viewport
    // processes it further.
    return true;
}

#include "moc_SyncConflictsSheet.cpp"

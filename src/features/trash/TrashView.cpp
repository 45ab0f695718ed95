/*
 * Builds the trash page once and then keeps its list in step with a TrashPageModel it owns.
 * Showing and hiding the page are passed on to the model, whose rowsChanged and failureChanged
 * signals lead back to showRows() and showFailure(). A restore request goes straight from its row
 * to the model, so the list changes only when the model reports new rows. showRows() updates the
 * rows in place where it can; otherwise it rebuilds them and brings the keyboard focus back.
 */
#include "features/trash/TrashView.h"

#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/FocusOrder.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/trash/TrashRow.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QFrame *trashViewDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Midlight);
    return line;
}

QList<QUuid> trashViewIDs(const QList<TrashPageModel::Row> &rows)
{
    QList<QUuid> ids;
    for (const TrashPageModel::Row &row : rows)
        ids.append(row.entryID);
    return ids;
}

} // namespace

TrashView::TrashView(CRMRepository &repository, const TrashSyncState &sync,
                     TrashPageModel::Clock clock, QWidget *parent)
    : QWidget(parent),
      m_model(new TrashPageModel(repository, sync, std::move(clock), this)),
      m_loadError(new StatusLine(QString(), u"exclamationmark.triangle"_s, StatusTone::Attention)),
      m_empty(new QLabel(TrashPageModel::emptyText())),
      m_group(new QFrame)
{
    auto *title = new QLabel(u"Papierkorb"_s);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyle::font(font(), TextStyle::Title2, QFont::Bold));

    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setObjectName(u"trashEmpty"_s);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->setContentsMargins(12, 10, 12, 10);
    m_loadError->setContentsMargins(12, 10, 12, 10);

    m_group->setFrameShape(QFrame::StyledPanel);
    m_group->setBackgroundRole(QPalette::Base);
    m_group->setAutoFillBackground(true);
    m_rowLayout = new QVBoxLayout(m_group);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    // These two have to stay the first items, at index 0 and 1, because showRows() clears the
    // layout from index 2 on. Adding them also gives them m_group as the parent they were created
    // without.
    m_rowLayout->addWidget(m_loadError);
    m_rowLayout->addWidget(m_empty);

    auto *footer = new QLabel(TrashPageModel::footerText(m_model->hasServer()));
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(TextStyle::font(font(), TextStyle::Caption));
    footer->setForegroundRole(QPalette::PlaceholderText);
    footer->setContentsMargins(4, 0, 4, 0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    column->addWidget(title);
    column->addWidget(m_group);
    column->addWidget(footer);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the long footer wraps instead of widening the
    // page.
    scroll->setWidgetResizable(true);
    // No stop of its own: the rows' buttons scroll into view as they take the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content has its layout by now, which the scroll area needs in order to size it. From
    // here on the scroll area owns it.
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(scroll);

    connect(m_model, &TrashPageModel::rowsChanged, this, &TrashView::showRows);
    connect(m_model, &TrashPageModel::failureChanged, this, &TrashView::showFailure);
    // The signals report later changes only, so the first state is shown by hand. This has to
    // follow the layouts: setVisible(true) on a widget still without a parent would open it as a
    // window of its own.
    showRows();
}

void TrashView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void TrashView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void TrashView::showRows()
{
    const std::optional<QString> &loadError = m_model->loadError();
    m_loadError->setVisible(loadError.has_value());
    if (loadError)
        m_loadError->setStatus(*loadError, u"exclamationmark.triangle"_s, StatusTone::Attention);
    m_empty->setVisible(m_model->showsEmptyState());

    const QList<TrashPageModel::Row> &rows = m_model->rows();
    // The IDs are compared in order, so an entry that comes, goes or moves leads to a rebuild,
    // while a mere change of text does not.
    QList<QUuid> shown;
    for (const TrashRow *row : std::as_const(m_rows))
        shown.append(row->row().entryID);
    if (shown == trashViewIDs(rows)) {
        // The same entries: new texts in place, so the focused button keeps its focus.
        for (qsizetype index = 0; index < rows.size(); ++index)
            m_rows[index]->setRow(rows[index]);
        return;
    }

    // The row whose button the user pressed goes: the focus stays at its place in the list.
    const QWidget *focused = window()->focusWidget();
    // The place is counted in the old list, before it is cleared. If no row holds the focus, the
    // search ends at m_rows.end(), the index equals the size and focusInRows is false.
    const qsizetype focusedRow = std::ranges::find_if(m_rows, [focused](const TrashRow *row) {
                                     return focused && row->isAncestorOf(focused);
                                 }) - m_rows.begin();
    const bool focusInRows = focusedRow < m_rows.size();
    // Rows and their dividers follow the status lines in the group.
    while (m_rowLayout->count() > 2) {
        // takeAt() hands over the layout item but not its widget, so the two are disposed of
        // separately. The index stays 2 because the following items move up.
        QLayoutItem *item = m_rowLayout->takeAt(2);
        disposeWidget(item->widget());
        delete item;
    }
    m_rows.clear();
    for (const TrashPageModel::Row &row : rows) {
        // A divider goes before each row but the first: 3 rows add 5 items, and none ends the
        // list.
        if (!m_rows.isEmpty())
            m_rowLayout->addWidget(trashViewDivider(m_group));
        auto *widget = new TrashRow(row, m_group);
        connect(widget, &TrashRow::restoreRequested, m_model, &TrashPageModel::restore);
        m_rowLayout->addWidget(widget);
        m_rows.append(widget);
    }
    if (!focusInRows)
        return;
    // Once the new rows are shown.
    QPointer<TrashRow> place = m_rows.isEmpty() ? nullptr : m_rows.at(std::min(focusedRow, m_rows.size() - 1));
    // With rows A, B, C and the focus in B at index 1, restoring B leaves A, C and the focus goes
    // to C, min(1, 1). From C at index 2 it goes to the new last row, min(2, 1) = 1. The call is
    // queued, so the row is held by a QPointer in case another rebuild disposes of it first.
    QMetaObject::invokeMethod(
        this,
        [this, place] {
            // The page as a whole takes over when the list is empty, the row is gone or
            // focusFirst() returns false for it.
            if (!place || !FocusOrder::focusFirst(*place))
                FocusOrder::focusFirst(*this);
        },
        Qt::QueuedConnection);
}

void TrashView::showFailure()
{
    const std::optional<QString> &failure = m_model->failure();
    if (!failure)
        return;
    // The callback holds the model by QPointer, so it does nothing if the page and its model are
    // gone by the time it runs.
    m_alert = MessageBox::notice(this, TrashPageModel::failureTitle(), *failure,
                                 [model = QPointer<TrashPageModel>(m_model)] {
                                     if (model)
                                         model->dismissFailure();
                                 });
}

#include "moc_TrashView.cpp"

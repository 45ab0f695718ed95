#include "features/import/ImportDisputesSection.h"

#include "features/import/DisputeRowContent.h"
#include "features/import/ImportDisputeDelegate.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportPageModel.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Enough rows to decide in; the list scrolls beyond, so the page stays one screen of sections.
constexpr int disputesListMaxHeight = 560;

bool opensDisputePicker(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
    case Qt::Key_Menu:
        return true;
    case Qt::Key_Down:
        return key.modifiers() & Qt::AltModifier;
    default:
        return false;
    }
}

/**
 * The list tells the form its height for a width, as tall as its first rows are at that
 * width, so the page is laid out whole in one pass; a height set after the page took its
 * size would lie over the footer until the next pass. Rows are laid out anew when the width
 * or a row changes, as their lines wrap.
 */
class ImportDisputesListView : public QListView
{
public:
    explicit ImportDisputesListView(QWidget *parent) : QListView(parent)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Only the first rows are measured, so a long list costs no more than a short one.
        const int frame = 2 * frameWidth();
        int height = frame;
        const QAbstractItemModel *rows = model();
        for (int row = 0; rows && row < rows->rowCount() && height < disputesListMaxHeight; ++row)
            height += ImportDisputeDelegate::rowHeight(rows->index(row, 0), width - frame, font());
        return std::clamp(height, frame + fontMetrics().height(), disputesListMaxHeight);
    }
    QSize sizeHint() const override { return {QListView::sizeHint().width(), heightForWidth(width())}; }

protected:
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            // Once, at the width the page settles on, in a pass of its own: a page laid out
            // anew resizes the list more than once, and a thousand rows take a frame each time.
            if (resize->size().width() != resize->oldSize().width())
                scheduleDelayedItemsLayout();
        }
        return QListView::viewportEvent(event);
    }
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles) override
    {
        QListView::dataChanged(topLeft, bottomRight, roles);
        scheduleDelayedItemsLayout();
        updateGeometry();
    }
};

} // namespace

ImportDisputesSection::ImportDisputesSection(ImportDisputesModel *model, QWidget *parent)
    : FormSection({}, parent), m_model(model ? model : new ImportDisputesModel(this)),
      m_header(new QLabel(this)), m_list(new ImportDisputesListView(this))
{
    setObjectName(u"importDisputes"_s);
    // A header of its own, as its count changes with the plan.
    m_header->setTextFormat(Qt::PlainText);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    addRow(m_header);

    m_list->setObjectName(u"disputesList"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ImportDisputeDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setAccessibleName(u"Zu entscheiden"_s);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    addRow(m_list);
    addFooter(ImportPageModel::disputesFooter());

    connect(m_model, &QAbstractItemModel::modelReset, this, &ImportDisputesSection::refreshHeader);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ImportDisputesSection::refreshHeader);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ImportDisputesSection::refreshHeader);
    refreshHeader();
}

void ImportDisputesSection::setPlan(const ImportPlan &plan)
{
    m_model->setPlan(plan);
    refreshHeader();
}

void ImportDisputesSection::refreshHeader()
{
    m_header->setText(ImportPageModel::disputesHeader(m_model->disputeCount()));
    // Other rows, another height for the form.
    m_list->updateGeometry();
}

QString ImportDisputesSection::header() const
{
    return m_header->text();
}

bool ImportDisputesSection::openPicker(const QString &disputeID)
{
    const int row = m_model->rowOf(disputeID);
    if (row < 0)
        return false;
    if (m_picker)
        m_picker->close();
    const QModelIndex index = m_model->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    const ImportDisputesModel::Row &shown = m_model->row(row);
    const int picked = shown.pendingIndex >= 0 ? shown.pendingIndex : shown.content.chosenIndex;
    QList<MenuEntry> entries;
    for (qsizetype entry = 0; entry < shown.content.entries.size(); ++entry) {
        const QString optionID = shown.content.entries[entry].optionID;
        MenuEntry item = MenuEntry::action(shown.content.entries[entry].text, [this, disputeID, optionID] {
            // Ids only: the row may belong to another plan by the time the menu is answered.
            Q_EMIT chosen(disputeID, optionID);
        });
        item.checkable = true;
        item.checked = entry == picked;
        item.keepsCheck = true;
        entries.append(item);
    }
    auto *menu = new QMenu(m_list);
    menu->setObjectName(u"disputePicker"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(menu, entries);
    if (picked >= 0 && picked < menu->actions().size())
        menu->setActiveAction(menu->actions().at(picked));
    m_picker = menu;
    const QRect picker = ImportDisputeDelegate::pickerRect(m_list->visualRect(index), index, m_list->font());
    menu->popup(m_list->viewport()->mapToGlobal(picker.bottomLeft()));
    return true;
}

QMenu *ImportDisputesSection::pickerMenu() const
{
    return m_picker;
}

bool ImportDisputesSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString disputeID = m_list->currentIndex().data(ImportDisputesModel::DisputeIDRole).toString();
        if (key->matches(QKeySequence::Copy)) {
            copyCurrent();
            return true;
        }
        if (!disputeID.isEmpty() && opensDisputePicker(*key))
            return openPicker(disputeID);
    }
    if (watched == m_list && event->type() == QEvent::ContextMenu) {
        const QString disputeID = m_list->currentIndex().data(ImportDisputesModel::DisputeIDRole).toString();
        return !disputeID.isEmpty() && openPicker(disputeID);
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        const QRect picker = ImportDisputeDelegate::pickerRect(m_list->visualRect(index), index, m_list->font());
        if (mouse->button() == Qt::LeftButton && picker.contains(mouse->position().toPoint()))
            return openPicker(index.data(ImportDisputesModel::DisputeIDRole).toString());
    }
    return FormSection::eventFilter(watched, event);
}

void ImportDisputesSection::copyCurrent()
{
    const QString text = ImportDisputeDelegate::plainText(m_list->currentIndex());
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

#include "moc_ImportDisputesSection.cpp"

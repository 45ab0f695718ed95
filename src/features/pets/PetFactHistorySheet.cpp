/*
 * Shows the history in a dialog whose widgets are kept and patched instead of being rebuilt on
 * each change. The model's changed() runs showModel(), which compares the model's sections with
 * those held in m_sections and makes new widgets just for rows whose data differ. A click goes
 * through perform(), which either writes through the model or closes the dialog and passes the
 * fact to the opener. Showing and hiding the dialog switch the model's reading on and off.
 */
#include "features/pets/PetFactHistorySheet.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/SheetFrame.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Set on each row widget with the id of its fact.
constexpr const char *factHistoryRowProperty = "factID";
// Holds the action as an int; button() compares it with the same cast.
constexpr const char *factHistoryActionProperty = "action";

// Plain text, because QLabel would otherwise guess the format and render a value or note that
// looks like markup.
QLabel *factHistoryLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

/**
 * Puts the widgets into the layout in this order. Only a changed order is laid out anew: with
 * hundreds of rows that costs more than reading them.
 */
void factHistoryArrange(QVBoxLayout *layout, const QList<QWidget *> &order)
{
    QList<QWidget *> current;
    for (int index = 0; index < layout->count(); ++index)
        current.append(layout->itemAt(index)->widget());
    // A widget that was disposed of but is still in the layout makes the two lists differ, so it
    // is dropped by the new arrangement.
    if (current == order)
        return;
    // Deletes the layout items alone; the widgets belong to their parent and are added again
    // below.
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    for (QWidget *widget : order)
        layout->addWidget(widget);
}

// Fixes the colour in the label's own palette, so it no longer follows the application's colours
// until the row is made anew.
void factHistoryTint(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

PetFactHistorySheet *PetFactHistorySheet::present(CRMRepository &repository, const QUuid &petID,
                                                  Edit edit, QWidget *parent)
{
    auto *sheet = new PetFactHistorySheet(repository, petID, std::move(edit), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

PetFactHistorySheet::PetFactHistorySheet(CRMRepository &repository, const QUuid &petID, Edit edit,
                                         QWidget *parent)
    : QDialog(parent), m_model(new PetFactHistoryModel(repository, petID, this)), m_edit(std::move(edit))
{
    setWindowTitle(u"Verlauf"_s);
    setWindowModality(Qt::WindowModal);

    // Has no parent yet; setWidget() below hands it to the scroll area, which owns it from then
    // on.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    m_message = new InlineNotice(InlineNotice::Kind::Warning, content);
    column->addWidget(m_message);
    m_loadError = new FormLoadErrorSection(content);
    column->addWidget(m_loadError);
    m_sectionsHolder = new QWidget(content);
    auto *holder = new QVBoxLayout(m_sectionsHolder);
    holder->setContentsMargins({});
    column->addWidget(m_sectionsHolder);
    // Takes up the spare height, so a short history stays at the top instead of being spread over
    // the scroll area.
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *buttons = new QDialogButtonBox(this);
    m_done = buttons->addButton(u"Fertig"_s, QDialogButtonBox::AcceptRole);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    crmSheetFrame(this);

    connect(m_model, &PetFactHistoryModel::changed, this, &PetFactHistorySheet::showModel);
    // The model has not read anything yet, so this sets up the empty state; the first read comes
    // with showEvent().
    showModel();
}

void PetFactHistorySheet::showModel()
{
    // A missing message becomes an empty text, which clears the one left by an earlier failure.
    m_message->setText(m_model->message().value_or(QString()));
    m_loadError->setMessage(m_model->loadError());

    // Sections move from m_sections to this map as the model names them, so what remains in
    // m_sections after the loop are kinds that no longer have facts.
    QHash<QString, ShownSection> kept;
    QList<QWidget *> frames;
    for (const PetFactHistoryModel::Section &section : m_model->sections()) {
        const QString kind = section.kind.rawValue();
        ShownSection shown = m_sections.contains(kind) ? m_sections.take(kind) : makeSection(section);
        // The cast holds because makeSection() gives each rows holder a QVBoxLayout.
        auto *rows = static_cast<QVBoxLayout *>(shown.rowsHolder->layout());
        QHash<QUuid, ShownRow> rowsNow;
        QList<QWidget *> order;
        // Say rows A, B and C are shown and the model now gives B with a new status, C and D. B
        // gets a new widget in the old one's place, C keeps its widget, D is appended, and A stays
        // behind in shown.rows to be disposed of after the loop.
        for (const PetFactHistoryModel::Row &row : section.rows) {
            // For an unknown id take() returns a default ShownRow, whose null widget marks the
            // fact as new.
            ShownRow before = shown.rows.take(row.factID);
            QWidget *widget = before.widget;
            if (!widget) {
                widget = makeRow(row, shown.rowsHolder);
                rows->addWidget(widget);
            } else if (before.row != row) {
                widget = makeRow(row, shown.rowsHolder);
                // replaceWidget() hands the old layout item to the caller, hence the delete; the
                // old widget is not deleted by it.
                delete rows->replaceWidget(before.widget, widget);
                // The old row may hold the button whose click led here.
                disposeWidget(before.widget);
            }
            // The row data are stored beside the widget, since the next call compares against
            // them.
            rowsNow.insert(row.factID, {row, widget});
            order.append(widget);
        }
        for (const ShownRow &gone : std::as_const(shown.rows))
            disposeWidget(gone.widget);
        shown.rows = std::move(rowsNow);
        // New rows were appended at the end whatever their place in the model, so the model's
        // order is established here.
        factHistoryArrange(rows, order);
        frames.append(shown.frame);
        kept.insert(kind, std::move(shown));
    }
    for (const ShownSection &gone : std::as_const(m_sections))
        disposeWidget(gone.frame);
    m_sections = std::move(kept);
    factHistoryArrange(static_cast<QVBoxLayout *>(m_sectionsHolder->layout()), frames);
}

// Makes the frame with an empty rows layout. showModel() fills it and files it under the kind's
// raw value, so a later call finds it again.
PetFactHistorySheet::ShownSection PetFactHistorySheet::makeSection(const PetFactHistoryModel::Section &section)
{
    ShownSection shown;
    shown.frame = new FormSection(section.title, m_sectionsHolder);
    shown.frame->setObjectName(section.kind.rawValue());
    shown.rowsHolder = new QWidget(shown.frame);
    auto *rows = new QVBoxLayout(shown.rowsHolder);
    rows->setContentsMargins({});
    shown.frame->addRow(shown.rowsHolder);
    return shown;
}

QWidget *PetFactHistorySheet::makeRow(const PetFactHistoryModel::Row &row, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setProperty(factHistoryRowProperty, row.factID);
    // Caption size for the row, which its status, details and buttons take on.
    widget->setFont(TextStyle::font(font(), TextStyle::Caption));
    auto *stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 2, 0, 2);
    stack->setSpacing(3);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    QLabel *value = factHistoryLabel(row.value, widget, u"value"_s);
    // Starts from the dialog's font, because the row widget's own font has already been set to
    // caption size.
    QFont valueFont = TextStyle::font(font(), TextStyle::Body, row.isCurrent ? QFont::DemiBold : QFont::Normal);
    valueFont.setStrikeOut(row.isStruckThrough);
    value->setFont(valueFont);
    value->setWordWrap(true);
    // The texts in this line differ in size, and the shared baseline keeps them level.
    first->addWidget(value, 0, Qt::AlignBaseline);
    if (row.isCurrent) {
        QLabel *current = factHistoryLabel(u"aktuell"_s, widget, u"current"_s);
        current->setFont(TextStyle::font(font(), TextStyle::Caption2, QFont::DemiBold));
        factHistoryTint(current, Brand::accent());
        first->addWidget(current, 0, Qt::AlignBaseline);
    }
    first->addStretch(1);
    first->addSpacing(8);
    QLabel *status = factHistoryLabel(row.statusText, widget, u"status"_s);
    // The warning colour is computed from the palette of this moment, whereas the role in the
    // other branch follows later palette changes by itself.
    if (row.isProposed)
        factHistoryTint(status, SystemColor::warningText(palette()));
    else
        status->setForegroundRole(QPalette::PlaceholderText);
    first->addWidget(status, 0, Qt::AlignBaseline);
    stack->addLayout(first);

    QLabel *details = factHistoryLabel(row.details, widget, u"details"_s);
    details->setWordWrap(true);
    details->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(details);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (const PetFactHistoryModel::Action action : row.actions) {
        auto *button = new QToolButton(widget);
        button->setText(PetFactHistoryModel::actionTitle(action));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setProperty(factHistoryActionProperty, int(action));
        // The id is copied into the handler, because the row belongs to the model's list, which is
        // cleared at each read.
        connect(button, &QToolButton::clicked, this,
                [this, action, id = row.factID] { perform(action, id); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    stack->addLayout(buttons);
    return widget;
}

void PetFactHistorySheet::perform(PetFactHistoryModel::Action action, const QUuid &factID)
{
    if (action != PetFactHistoryModel::Action::Correct) {
        m_model->perform(action, factID);
        return;
    }
    // The opener shows the form in place of this sheet, so this one goes first.
    const Edit edit = m_edit;
    // The callback was copied beforehand because accept() closes the dialog, which may be set to
    // delete itself; from here on the local copy is used, not the member.
    accept();
    // An empty function is allowed, and correcting then merely closes the dialog.
    if (edit)
        edit(factID);
}

QStringList PetFactHistorySheet::sectionTitles() const
{
    QStringList titles;
    for (const PetFactHistoryModel::Section &section : m_model->sections()) {
        // The order comes from the model, since the hash has none. The text is read from the first
        // label inside the frame, so it is what the widget shows and not the model's title.
        if (const auto shown = m_sections.find(section.kind.rawValue()); shown != m_sections.end())
            titles.append(shown->frame->findChild<QLabel *>()->text());
    }
    return titles;
}

QWidget *PetFactHistorySheet::row(const QUuid &factID) const
{
    for (const ShownSection &section : m_sections) {
        if (const auto shown = section.rows.find(factID); shown != section.rows.end())
            return shown->widget;
    }
    return nullptr;
}

QToolButton *PetFactHistorySheet::button(const QUuid &factID, PetFactHistoryModel::Action action) const
{
    QWidget *widget = row(factID);
    if (!widget)
        return nullptr;
    // Buttons exist just for the actions the fact's status offers, so null can mean an unknown
    // fact as well as an action that is not on offer.
    for (QToolButton *button : widget->findChildren<QToolButton *>()) {
        if (button->property(factHistoryActionProperty) == int(action))
            return button;
    }
    return nullptr;
}

void PetFactHistorySheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reads at once if nothing was read so far or the revision moved on while the dialog was
    // hidden; showModel() then runs within this call.
    m_model->setShown(true);
}

void PetFactHistorySheet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising, and the dialog
    // still counts as shown then.
    if (!event->spontaneous())
        m_model->setShown(false);
}

void PetFactHistorySheet::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The rows take their colours from the palette when they are made.
    if (event->type() == QEvent::PaletteChange && !m_sections.isEmpty()) {
        // Whole sections go, so showModel() finds an empty map and builds each of them as new. The
        // model's data stay, and nothing is read from the repository.
        for (const ShownSection &section : std::as_const(m_sections))
            disposeWidget(section.frame);
        m_sections.clear();
        showModel();
    }
}

#include "moc_PetFactHistorySheet.cpp"

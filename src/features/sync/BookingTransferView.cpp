/*
 * Draws the content of a BookingTransferModel as one form section and replaces that section whole
 * whenever the model reports a change. The constructor creates the model as a child, connects to
 * it and then draws once, because the model does not signal its initial state. Text that was shown
 * can be read back row by row from the form layout.
 */
#include "features/sync/BookingTransferView.h"

#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/sync/BookingTransferModel.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Some values come from the server, such as the last error. Plain text format keeps QLabel from
// detecting markup in them and rendering it, and the mouse selection lets the user copy them.
QLabel *bookingTransferValue(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void bookingTransferAddRows(FormSection *section, const QList<BookingTransferModel::Row> &rows)
{
    for (const BookingTransferModel::Row &row : rows) {
        // A set tone selects the line with a symbol, so the tone is dereferenced only in that
        // branch. The cast gives both branches the common type QWidget pointer, which the
        // conditional operator needs.
        QWidget *value = row.tone
            ? static_cast<QWidget *>(new StatusLine(row.value, row.symbol, *row.tone, section))
            : bookingTransferValue(row.value, section);
        section->addRow(row.label, value);
    }
}

} // namespace

BookingTransferView::BookingTransferView(SyncEngine &engine, QWidget *parent)
    : QWidget(parent), m_model(new BookingTransferModel(engine, this)), m_layout(new QVBoxLayout(this))
{
    setObjectName(u"bookingTransfer"_s);
    // The stretch has to be in the layout before the first section: each section is inserted at
    // index 0, above it, and so stays at the top of the page.
    m_layout->addStretch(1);
    connect(m_model, &BookingTransferModel::changed, this, &BookingTransferView::showModel);
    showModel();
}

BookingTransferView::~BookingTransferView() = default;

QString BookingTransferView::navigationTitle()
{
    return u"Terminübernahme"_s;
}

void BookingTransferView::showModel()
{
    // Only a changed report gets here; the few rows are made anew.
    if (m_section)
        disposeWidget(m_section);
    const BookingTransferModel::Content &content = m_model->content();
    m_section = new FormSection({}, this);
    if (!content.unknownText.isEmpty()) {
        auto *unknown = bookingTransferValue(content.unknownText, m_section);
        unknown->setForegroundRole(QPalette::PlaceholderText);
        m_section->addRow(unknown);
    }
    bookingTransferAddRows(m_section, content.rows);
    if (!content.note.isEmpty())
        m_section->addRow(new CaptionLabel(content.note, m_section));
    // The problem rows and the retry note hang on this flag, not on whether the lists hold
    // something. The footer follows in every case, even when only the unknown text is shown.
    if (content.showsProblems) {
        bookingTransferAddRows(m_section, content.problems);
        if (!content.retryNote.isEmpty())
            m_section->addRow(new CaptionLabel(content.retryNote, m_section));
    }
    m_section->addFooter(BookingTransferModel::footer());
    m_layout->insertWidget(0, m_section);
}

QStringList BookingTransferView::shownTexts() const
{
    QStringList texts;
    QFormLayout *rows = m_section->formLayout();
    for (int row = 0; row < rows->rowCount(); ++row) {
        // Reset for each row. The exchange below stores the current widget and returns the
        // previous one, so when a second role yields the same widget the two are equal and its
        // text is not added twice.
        QWidget *before = nullptr;
        for (const auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
            QLayoutItem *item = rows->itemAt(row, role);
            QWidget *widget = item ? item->widget() : nullptr;
            // A spanning row answers for more than one role.
            if (!widget || std::exchange(before, widget) == widget)
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts.append(label->text());
            else if (auto *line = qobject_cast<StatusLine *>(widget))
                texts.append(line->text());
        }
    }
    return texts;
}

#include "moc_BookingTransferView.cpp"

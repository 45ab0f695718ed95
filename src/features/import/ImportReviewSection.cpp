/*
 * Lays the review lines out as a form, the record list, a second form and a footer, from top to
 * bottom. setLines() rebuilds the two forms and refills the record list, which itself lives as
 * long as the section. The first record line is the switch between the forms, so the order in
 * which ImportReviewContent::lines() builds its result decides where a row lands.
 */
#include "features/import/ImportReviewSection.h"

#include "features/import/ImportReviewRecordList.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ReviewLine = ImportReviewContent::Line;

// Plain text format keeps markup characters in imported data visible as typed instead of letting
// QLabel interpret them.
QLabel *reviewLabel(const QString &text, QWidget *owner, TextStyle::Style style,
                    QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, owner);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyle::font(owner->font(), style, weight));
    return label;
}

// Takes the colour as a PaletteTint::Color, which callers can give as a function of the palette
// instead of one fixed value.
void reviewTint(QLabel *label, const PaletteTint::Color &color)
{
    PaletteTint::set(label, QPalette::WindowText, color);
}

/** Inserts the line as row `at`; record lines go to the record list instead. */
void insertReviewLine(QFormLayout &rows, int at, const ReviewLine &line, QWidget *owner)
{
    switch (line.kind) {
    case ReviewLine::Kind::Error: {
        auto *error = new InlineNotice(InlineNotice::Kind::Danger, owner);
        error->setObjectName(u"reviewError"_s);
        error->setText(line.text);
        rows.insertRow(at, error);
        return;
    }
    case ReviewLine::Kind::Note: {
        QLabel *note = reviewLabel(line.text, owner, TextStyle::Body);
        reviewTint(note, [](const QPalette &base) { return SystemColor::secondary(base); });
        rows.insertRow(at, note);
        return;
    }
    // setLines() does not pass records on to here; the case keeps the switch complete and adds no
    // row.
    case ReviewLine::Kind::Record:
        return;
    case ReviewLine::Kind::Count:
    case ReviewLine::Kind::Batch:
        break;
    }
    const TextStyle::Style style = line.kind == ReviewLine::Kind::Batch ? TextStyle::Caption
                                                                        : TextStyle::Body;
    QLabel *label = reviewLabel(line.label, owner, style);
    // The label stays on one line, so a long value is the one that wraps.
    label->setWordWrap(false);
    QLabel *value = reviewLabel(line.text, owner, style);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // QFormLayout sets a buddy by itself only for labels it makes from a string, so the link
    // between name and value is made here.
    label->setBuddy(value);
    rows.insertRow(at, label, value);
}

} // namespace

ImportReviewSection::ImportReviewSection(QWidget *parent)
    : FormSection(ImportReviewContent::header(), parent), m_records(new ImportReviewRecordList(this))
{
    setObjectName(u"importReview"_s);
    // The list sits below the rows before it, not in their form: see addBelow.
    addBelow(m_records);
    // Opened after the list and before the footer, as each call adds below the one before.
    m_after = addRowsBelow();
    m_records->hide();
    addFooterBelow(ImportReviewContent::footer());
}

void ImportReviewSection::setLines(const QList<ImportReviewContent::Line> &lines)
{
    // Equal lines leave the widgets, the selection and the scroll position as they are.
    if (lines == m_lines)
        return;
    m_lines = lines;
    // The record list and the footer stay; the few rows around the list are made again.
    for (QFormLayout *rows : {formLayout(), m_after}) {
        // removeRow() also deletes the row's widgets.
        while (rows->rowCount() > 0)
            rows->removeRow(0);
    }
    // Error, Count, Count, Record, Record, Batch puts three rows above the list and one below it.
    // Without a record the target never changes, and the runs follow the note in the upper form.
    QFormLayout *rows = formLayout();
    for (const ReviewLine &line : lines) {
        // What follows the records goes below their list.
        if (line.kind == ReviewLine::Kind::Record)
            rows = m_after;
        else
            insertReviewLine(*rows, rows->rowCount(), line, this);
    }
    // Gets the whole set, since the list picks out the records itself; with none it hides.
    m_records->setRecords(lines);
}

#include "moc_ImportReviewSection.cpp"

#include "features/import/ImportReviewSection.h"

#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ReviewLine = ImportReviewContent::Line;

QLabel *reviewLabel(const QString &text, QWidget *owner, TextStyle::Style style,
                    QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, owner);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyle::font(owner->font(), style, weight));
    return label;
}

void reviewTint(QLabel *label, const QColor &color)
{
    QPalette tinted = label->palette();
    tinted.setColor(QPalette::WindowText, color);
    label->setPalette(tinted);
}

void addReviewLine(QFormLayout &rows, const ReviewLine &line, QWidget *owner)
{
    switch (line.kind) {
    case ReviewLine::Kind::Error: {
        auto *error = new InlineNotice(InlineNotice::Kind::Danger, owner);
        error->setObjectName(u"reviewError"_s);
        error->setText(line.text);
        rows.addRow(error);
        return;
    }
    case ReviewLine::Kind::Note: {
        QLabel *note = reviewLabel(line.text, owner, TextStyle::Body);
        reviewTint(note, SystemColor::secondary(owner->palette()));
        rows.addRow(note);
        return;
    }
    case ReviewLine::Kind::Record: {
        auto *entry = new QWidget(owner);
        auto *column = new QVBoxLayout(entry);
        column->setContentsMargins({});
        column->setSpacing(2);
        column->addWidget(reviewLabel(line.label, entry, TextStyle::Body, QFont::Medium));
        QLabel *open = reviewLabel(line.text, entry, TextStyle::Caption);
        reviewTint(open, SystemColor::warningText(owner->palette()));
        column->addWidget(open);
        rows.addRow(entry);
        return;
    }
    case ReviewLine::Kind::Count:
    case ReviewLine::Kind::Batch:
        break;
    }
    const TextStyle::Style style = line.kind == ReviewLine::Kind::Batch ? TextStyle::Caption
                                                                        : TextStyle::Body;
    QLabel *label = reviewLabel(line.label, owner, style);
    label->setWordWrap(false);
    QLabel *value = reviewLabel(line.text, owner, style);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setBuddy(value);
    rows.addRow(label, value);
}

} // namespace

ImportReviewSection::ImportReviewSection(QWidget *parent)
    : FormSection(ImportReviewContent::header(), parent)
{
    setObjectName(u"importReview"_s);
    addFooter(ImportReviewContent::footer());
}

void ImportReviewSection::setLines(const QList<ImportReviewContent::Line> &lines)
{
    if (lines == m_lines && formLayout()->rowCount() > 0)
        return;
    m_lines = lines;
    QFormLayout &rows = *formLayout();
    while (rows.rowCount() > 0)
        rows.removeRow(0);
    for (const ReviewLine &line : lines)
        addReviewLine(rows, line, this);
    addFooter(ImportReviewContent::footer());
}

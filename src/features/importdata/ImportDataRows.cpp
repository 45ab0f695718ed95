/*
 * Turns one computed row into widgets of a form layout and later changes its text in place.
 * Warnings and notes span the full width, while the other styles get a label on the left and the
 * value on the right. add() returns the value's widget; the caller keeps it for setValues() and
 * asks sameShape() first whether the new row fits it.
 */
#include "features/importdata/ImportDataRows.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

namespace {

using ImportRowLook = ImportDataContent::Row::Style;

QLabel *importPlainLabel(const QString &text, QWidget *owner)
{
    auto *label = new QLabel(text, owner);
    // QLabel otherwise guesses the format, and imported text that looks like HTML would be
    // rendered as markup instead of shown literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The colour comes as a function of a palette, so the callers name a role and not a fixed value.
void importTint(QLabel *label, const PaletteTint::Color &color)
{
    PaletteTint::set(label, QPalette::WindowText, color);
}

} // namespace

QWidget *ImportDataRows::add(QFormLayout &layout, const ImportDataContent::Row &row, QWidget *owner)
{
    const QString text = row.values.join(u'\n');
    if (row.style == ImportRowLook::Warning) {
        auto *warning = new InlineNotice(InlineNotice::Kind::Warning, owner);
        warning->setText(text);
        // With a single widget addRow() spans both columns, so the row's label is not shown.
        layout.addRow(warning);
        return warning;
    }
    QLabel *value = importPlainLabel(text, owner);
    value->setWordWrap(true);
    if (row.selectable)
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (row.style == ImportRowLook::Note) {
        value->setFont(TextStyle::font(owner->font(), TextStyle::Callout));
        importTint(value, [](const QPalette &base) { return SystemColor::secondary(base); });
        layout.addRow(value);
        return value;
    }
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QLabel *label = importPlainLabel(row.label, owner);
    // Beside the first of several lines, not their middle.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBuddy(value);
    if (row.style == ImportRowLook::Monospace) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font brings its own size; this one is derived from the owner's font
        // instead, so the value stays in proportion to the text around it.
        mono.setPointSizeF(owner->font().pointSizeF() * TextStyle::scale(TextStyle::Caption));
        value->setFont(mono);
    } else if (row.style == ImportRowLook::Highlighted) {
        const auto orange = [](const QPalette &base) { return SystemColor::warningText(base); };
        importTint(label, orange);
        importTint(value, orange);
    }
    layout.addRow(label, value);
    return value;
}

// Replaces the text only. Label, colours, font and selectability stay as add() set them, so a row
// that differs in those has to be built anew. A widget of another type is left unchanged.
void ImportDataRows::setValues(QWidget *shown, const ImportDataContent::Row &row)
{
    const QString text = row.values.join(u'\n');
    if (auto *warning = qobject_cast<InlineNotice *>(shown))
        warning->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(shown))
        label->setText(text);
}

bool ImportDataRows::sameShape(const ImportDataContent::Row &row, const ImportDataContent::Row &next)
{
    // The values are left out of the comparison: an age list growing from one line to three keeps
    // its shape, while a row turning from Plain to Highlighted does not.
    return row.label == next.label && row.style == next.style && row.selectable == next.selectable;
}

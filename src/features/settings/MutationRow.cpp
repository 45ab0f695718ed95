/*
 * Shows one queued change as a single line of labels. The static texts() turns the record into
 * finished strings, and the constructor only places them, so the wording can be had without
 * building a widget. The row keeps its own copy of the record for mutation().
 */
#include "features/settings/MutationRow.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/history/ChangeHistoryRowContent.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

namespace {

// Tabular text starts from the system's fixed-width font, so digits line up from row to row; the
// caption style is then applied to whichever font was picked.
QLabel *mutationRowLabel(const QString &text, bool small, bool dimmed, bool tabular, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default and would render a text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    QFont font = tabular ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : label->font();
    if (small)
        font = TextStyle::font(font, TextStyle::Caption);
    label->setFont(font);
    if (dimmed)
        PaletteTint::set(label, QPalette::WindowText, [](const QPalette &base) { return SystemColor::secondary(base); });
    return label;
}

} // namespace

MutationRow::MutationRow(const PendingMutationRecord &mutation, QWidget *parent)
    : QWidget(parent), m_mutation(mutation)
{
    const Texts line = texts(mutation);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(mutationRowLabel(line.sequence, false, true, true, this), 0, Qt::AlignBaseline);
    row->addWidget(mutationRowLabel(line.title, false, false, false, this), 0, Qt::AlignBaseline);
    // An absent origin gets no label at all, since an empty one would still add the layout's
    // spacing.
    if (!line.origin.isEmpty())
        row->addWidget(mutationRowLabel(line.origin, true, true, false, this), 0, Qt::AlignBaseline);
    // The stretch pushes state and time to the right edge; the fixed 8 pixels remain as a gap when
    // a narrow row leaves the stretch nothing.
    row->addSpacing(8);
    row->addStretch(1);
    row->addWidget(mutationRowLabel(line.state, true, true, false, this), 0, Qt::AlignBaseline);
    row->addWidget(mutationRowLabel(line.enqueuedAt, true, true, true, this), 0, Qt::AlignBaseline);
}

// Two cases act as fallbacks: an operation other than Update reads "Anlegen", and an origin other
// than Demo gives an empty text. An update with local sequence 12 yields "#12" and a title ending
// in " · Ändern".
MutationRow::Texts MutationRow::texts(const PendingMutationRecord &mutation)
{
    return {
        u"#"_s + QString::number(mutation.localSequence),
        germanLabel(mutation.entityType) + u" · "_s
            + (mutation.operation == MutationOperation::Update ? u"Ändern"_s : u"Anlegen"_s),
        mutation.origin == MutationOrigin::Demo ? u"Demo"_s : QString(),
        ChangeHistoryRowContent::stateLabel(mutation.state),
        TimestampFormatting::display(mutation.enqueuedAt),
    };
}

#include "moc_MutationRow.cpp"

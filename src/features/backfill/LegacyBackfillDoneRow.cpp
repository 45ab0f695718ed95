/*
 * Builds the read-only row for one weight that is already dealt with. The constructor does all the
 * work: it stacks title, weight, reason and note from top to bottom, with the wording from
 * LegacyBackfillTexts and the label style from LegacyBackfillReviewRow. Nothing is updated
 * afterwards, so a changed item needs a new row.
 */
#include "features/backfill/LegacyBackfillDoneRow.h"

#include "domain/backfill/LegacyFactItem.h"
#include "features/backfill/LegacyBackfillReviewRow.h"
#include "features/backfill/LegacyBackfillTexts.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/StatusBadge.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

LegacyBackfillDoneRow::LegacyBackfillDoneRow(const LegacyFactItem &item, QWidget *parent)
    : QWidget(parent),
      m_weight(LegacyBackfillReviewRow::plainLabel(LegacyBackfillTexts::doneWeightLine(item), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);
    auto *line = new QHBoxLayout;
    auto *title = LegacyBackfillReviewRow::plainLabel(LegacyBackfillTexts::rowTitle(item), this);
    title->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    line->addWidget(title, 1, Qt::AlignTop);
    // Only an AlreadyExists item gets a badge; for other outcomes m_badge stays null, so callers
    // of badge() must check it.
    if (item.outcome.kind == LegacyFactOutcome::Kind::AlreadyExists) {
        const LegacyBackfillTexts::Badge badge = LegacyBackfillTexts::doneBadge(item.existingFactStatus);
        m_badge = new StatusBadge(badge.text, badge.symbolName, badge.tone, this);
        line->addWidget(m_badge, 0, Qt::AlignTop);
    }
    column->addLayout(line);
    column->addWidget(m_weight);
    if (item.reviewReason)
        column->addWidget(LegacyBackfillReviewRow::plainLabel(*item.reviewReason, this, true));
    if (item.context) {
        QLabel *context = LegacyBackfillReviewRow::plainLabel(*item.context, this, true);
        // The note can be selected by mouse and keyboard, so its text can be copied.
        context->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(context);
    }
}

#include "moc_LegacyBackfillDoneRow.cpp"

#include "features/backfill/LegacyBackfillDoneRow.h"

#include "domain/backfill/LegacyFactItem.h"
#include "features/backfill/LegacyBackfillTexts.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/StatusBadge.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

QLabel *doneRowLabel(const QString &text, QWidget *parent, bool dimmed)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (dimmed)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

LegacyBackfillDoneRow::LegacyBackfillDoneRow(const LegacyFactItem &item, QWidget *parent)
    : QWidget(parent), m_weight(doneRowLabel(LegacyBackfillTexts::doneWeightLine(item), this, false))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);
    auto *line = new QHBoxLayout;
    auto *title = doneRowLabel(LegacyBackfillTexts::rowTitle(item), this, false);
    title->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    line->addWidget(title, 1, Qt::AlignTop);
    if (item.outcome.kind == LegacyFactOutcome::Kind::AlreadyExists) {
        const LegacyBackfillTexts::Badge badge = LegacyBackfillTexts::doneBadge(item.existingFactStatus);
        m_badge = new StatusBadge(badge.text, badge.symbolName, badge.tone, this);
        line->addWidget(m_badge, 0, Qt::AlignTop);
    }
    column->addLayout(line);
    column->addWidget(m_weight);
    if (item.reviewReason)
        column->addWidget(doneRowLabel(*item.reviewReason, this, true));
    if (item.context) {
        QLabel *context = doneRowLabel(*item.context, this, true);
        context->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(context);
    }
}

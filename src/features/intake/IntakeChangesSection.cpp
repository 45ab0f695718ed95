/*
 * Shows the open changes of a booking with the buttons that settle them. Each changed() of the
 * card model leads to rebuild(), which computes the values anew, compares them with those last
 * shown and replaces the block widgets only on a difference. The buttons change nothing here
 * themselves: they call the model, and the section is updated by its next changed().
 */
#include "features/intake/IntakeChangesSection.h"

#include "domain/intake/IntakeOverview.h"
#include "features/intake/IntakeCardModel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/ValueRow.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *changesSectionButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    // In a dialog an auto-default button would be triggered by the Enter key; these decisions
    // should need a deliberate press.
    button->setAutoDefault(false);
    return button;
}

QLabel *changesSectionHeadline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Headlines contain booking texts, so markup in them has to appear literally instead of being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyle::font(label->font(), TextStyle::Body, QFont::DemiBold));
    return label;
}

/** A column 4 points apart with 2 points above and below, as every block of the section. */
QVBoxLayout *changesSectionColumn(QWidget *block)
{
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(4);
    return column;
}

QHBoxLayout *changesSectionButtonRow(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // Added to the column before it is filled, so widgets put into the row later are managed by
    // the block that owns the column.
    column->addLayout(row);
    return row;
}

} // namespace

// m_host stays in the form for the section's whole life, while the blocks inside it are exchanged;
// the form row therefore never has to be touched again.
IntakeChangesSection::IntakeChangesSection(IntakeCardModel &model, QWidget *parent)
    : FormSection(u"Änderungen / Probleme"_s, parent), m_model(model), m_host(new QWidget(this))
{
    auto *hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    addRow(m_host);
    connect(&m_model, &IntakeCardModel::changed, this, &IntakeChangesSection::rebuild);
    // Fills the section from what the model already holds, as changed() may have been emitted
    // before the connection existed.
    rebuild();
}

IntakeChangesSection::~IntakeChangesSection() = default;

void IntakeChangesSection::rebuild()
{
    // Without an item, blocks stays empty, which differs from a set value with empty lists: the
    // former removes the widgets, the latter builds a host with nothing in it.
    const std::optional<IntakeListItem> &item = m_model.item();
    std::optional<IntakeChangesContent::Blocks> blocks;
    if (item)
        blocks = IntakeChangesContent::blocks(*item, [this](const QUuid &id) { return m_model.currentFact(id); });
    // Kept as they are while nothing they show changed, so a reload keeps the keyboard focus.
    if (blocks != m_shown) {
        // The old widgets go before m_blocks is overwritten, as this pointer is the only handle
        // the section keeps on them.
        disposeWidget(m_blocks);
        m_blocks = blocks ? makeBlocks(*blocks) : nullptr;
        if (m_blocks)
            m_host->layout()->addWidget(m_blocks);
        m_shown = blocks;
    }
    if (m_blocks) {
        // Set on every rebuild, outside the comparison, because the lock is not part of the
        // compared values. A change of lock alone thus switches the existing buttons, and freshly
        // made ones also get the right state. The search is recursive and covers every push button
        // in the blocks.
        const bool locked = m_model.decisionsLocked();
        for (QPushButton *button : m_blocks->findChildren<QPushButton *>())
            button->setEnabled(!locked);
    }
}

// The order of the blocks is fixed here: calendar change, then suggestions, then facts, each list
// in the order it was computed.
QWidget *IntakeChangesSection::makeBlocks(const IntakeChangesContent::Blocks &blocks)
{
    auto *host = new QWidget(m_host);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (blocks.calendarChange)
        column->addWidget(makeCalendarChange(*blocks.calendarChange, host));
    for (const IntakeChangesContent::Suggestion &suggestion : blocks.suggestions)
        column->addWidget(makeSuggestion(suggestion, host));
    for (const IntakeChangesContent::Fact &fact : blocks.facts)
        column->addWidget(makeFact(fact, host));
    return host;
}

QWidget *IntakeChangesSection::makeCalendarChange(const IntakeChangesContent::CalendarChange &change, QWidget *parent)
{
    auto *block = new QWidget(parent);
    QVBoxLayout *column = changesSectionColumn(block);
    column->addWidget(new StatusLine(change.reason, u"arrow.triangle.2.circlepath"_s, StatusTone::Neutral, block));
    if (change.changedFields)
        column->addWidget(new CaptionLabel(*change.changedFields, block));
    QPushButton *seen = changesSectionButton(u"Gesehen"_s, block);
    // Acknowledges the calendar change as a whole, so no suggestion id is passed along.
    connect(seen, &QPushButton::clicked, this, [this] {
        m_model.decide(IntakeCardModel::makeDecision(IntakeDecision::Action::Acknowledge));
    });
    changesSectionButtonRow(column)->addWidget(seen, 0, Qt::AlignLeft);
    return block;
}

QWidget *IntakeChangesSection::makeSuggestion(const IntakeChangesContent::Suggestion &suggestion, QWidget *parent)
{
    auto *block = new QWidget(parent);
    QVBoxLayout *column = changesSectionColumn(block);
    column->addWidget(changesSectionHeadline(suggestion.headline, block));
    column->addWidget(new ValueRow(u"In der Kartei"_s, suggestion.crmValue, false, block));
    column->addWidget(new ValueRow(u"Laut Buchung"_s, suggestion.sourceValue, false, block));
    QHBoxLayout *buttons = changesSectionButtonRow(column);
    // Copied for the click handlers: the suggestion belongs to a local value in rebuild() that is
    // gone by the time a button is clicked.
    const QUuid id = suggestion.id;
    QPushButton *accept = changesSectionButton(u"Übernehmen"_s, block);
    connect(accept, &QPushButton::clicked, this, [this, id] {
        m_model.decide(IntakeCardModel::makeDecision(IntakeDecision::Action::AcceptSuggestion, {}, {}, {}, id));
    });
    QPushButton *keep = changesSectionButton(u"Behalten"_s, block);
    connect(keep, &QPushButton::clicked, this, [this, id] {
        m_model.decide(IntakeCardModel::makeDecision(IntakeDecision::Action::DismissSuggestion, {}, {}, {}, id));
    });
    buttons->addWidget(accept);
    buttons->addWidget(keep);
    // The stretch takes the spare width, which keeps both buttons at their own size on the left.
    buttons->addStretch();
    return block;
}

QWidget *IntakeChangesSection::makeFact(const IntakeChangesContent::Fact &fact, QWidget *parent)
{
    auto *block = new QWidget(parent);
    QVBoxLayout *column = changesSectionColumn(block);
    column->addWidget(changesSectionHeadline(fact.headline, block));
    // The row is left out when the pet has no current value, so only the booked one appears.
    if (fact.current)
        column->addWidget(new ValueRow(u"Aktuell"_s, fact.current, false, block));
    column->addWidget(new ValueRow(u"Laut Buchung"_s, fact.booked, false, block));
    QHBoxLayout *buttons = changesSectionButtonRow(column);
    // A copy for the same reason as in makeSuggestion(). Facts are settled through their own model
    // calls and not through decide().
    const QUuid id = fact.id;
    QPushButton *accept = changesSectionButton(u"Übernehmen"_s, block);
    connect(accept, &QPushButton::clicked, this, [this, id] { m_model.acceptProposedFact(id); });
    QPushButton *reject = changesSectionButton(u"Verwerfen"_s, block);
    connect(reject, &QPushButton::clicked, this, [this, id] { m_model.rejectProposedFact(id); });
    buttons->addWidget(accept);
    buttons->addWidget(reject);
    buttons->addStretch();
    return block;
}

#include "moc_IntakeChangesSection.cpp"

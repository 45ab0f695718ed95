/*
 * Shows one weight that needs a decision and reports the user's choice without storing it.
 * Buttons, context menu and Menu key all lead to pick(), which emits decided() with the item id.
 * The row keeps the choice it was built with in m_choice, so a new choice is shown by building a
 * new row. The static label helper also serves LegacyBackfillDoneRow.
 */
#include "features/backfill/LegacyBackfillReviewRow.h"

#include "features/backfill/LegacyBackfillTexts.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The order is shared: buttons and menu entries are made in it, and choiceButton() finds a button
// by its index here. None comes first and stands for "offen".
constexpr std::array<std::optional<LegacyReviewChoice>, 3> reviewRowChoices = {
    std::nullopt, LegacyReviewChoice::Apply, LegacyReviewChoice::Skip};

} // namespace

// An item without a readable weight has nothing to take over, so it is not decidable: its buttons
// are disabled, and pick() and openMenu() return at once.
LegacyBackfillReviewRow::LegacyBackfillReviewRow(const LegacyFactItem &item,
                                                 std::optional<LegacyReviewChoice> choice,
                                                 QWidget *parent)
    : QWidget(parent), m_item(item), m_itemID(item.id()), m_choice(choice), m_decidable(item.weight.has_value()),
      m_title(plainLabel(LegacyBackfillTexts::rowTitle(item), this)),
      m_weight(plainLabel(LegacyBackfillTexts::reviewWeightLine(item), this)),
      m_choices(new QButtonGroup(this))
{
    // Lets the row take the focus by Tab or click, so that the Menu key reaches keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);
    m_title->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    column->addWidget(m_title);
    column->addWidget(m_weight);
    if (item.reviewReason) {
        m_reason = plainLabel(*item.reviewReason, this);
        PaletteTint::set(m_reason, QPalette::WindowText, [](const QPalette &base) { return SystemColor::warningText(base); });
        column->addWidget(m_reason);
    }
    if (item.context) {
        m_context = plainLabel(*item.context, this);
        m_context->setForegroundRole(QPalette::PlaceholderText);
        m_context->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(m_context);
    }

    auto *picker = new QHBoxLayout;
    picker->setSpacing(0);
    auto *caption = plainLabel(u"Entscheidung"_s, this);
    // plainLabel() turns wrapping on; the caption has to stay on one line beside the buttons.
    caption->setWordWrap(false);
    picker->addWidget(caption);
    picker->addSpacing(8);
    m_choices->setExclusive(true);
    for (const std::optional<LegacyReviewChoice> &each : reviewRowChoices) {
        auto *button = new QToolButton(this);
        button->setText(choiceText(each));
        button->setCheckable(true);
        // Exactly one of the three matches, so the exclusive group starts with one button checked.
        button->setChecked(each == choice);
        button->setEnabled(m_decidable);
        button->setAccessibleName(u"Entscheidung: "_s + choiceText(each));
        m_choices->addButton(button);
        picker->addWidget(button);
        // clicked comes from the user's click and not from setChecked(), so building the row
        // reports no decision.
        connect(button, &QToolButton::clicked, this, [this, each] { pick(each); });
    }
    picker->addStretch(1);
    column->addLayout(picker);
}

// The fixed plain format matters for imported text: by default QLabel guesses the format, and a
// note with "<b>" in it could be shown as markup instead of literally.
QLabel *LegacyBackfillReviewRow::plainLabel(const QString &text, QWidget *parent, bool dimmed)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (dimmed)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QString LegacyBackfillReviewRow::choiceText(std::optional<LegacyReviewChoice> choice)
{
    if (!choice)
        return u"offen"_s;
    return *choice == LegacyReviewChoice::Apply ? u"übernehmen"_s : u"nicht übernehmen"_s;
}

// Relies on the group returning its buttons in the order they were added, which is the order of
// reviewRowChoices. "nicht übernehmen" is entry 2 there and so the third button.
QToolButton *LegacyBackfillReviewRow::choiceButton(std::optional<LegacyReviewChoice> choice) const
{
    const QList<QAbstractButton *> buttons = m_choices->buttons();
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        if (reviewRowChoices[size_t(index)] == choice)
            return qobject_cast<QToolButton *>(buttons[index]);
    }
    return nullptr;
}

// Picking the choice the row was built with reports nothing, so a click on the button already
// checked causes no write.
void LegacyBackfillReviewRow::pick(std::optional<LegacyReviewChoice> choice)
{
    if (!m_decidable || choice == m_choice)
        return;
    Q_EMIT decided(m_itemID, choice);
}

void LegacyBackfillReviewRow::openMenu(const QPoint &globalPosition)
{
    if (!m_decidable)
        return;
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const std::optional<LegacyReviewChoice> &each : reviewRowChoices) {
        QString text = choiceText(each);
        // A single "&" in an action's text marks a shortcut letter; doubled, it is shown as it is.
        QAction *action = m_menu->addAction(text.replace(u'&', u"&&"_s));
        action->setCheckable(true);
        action->setChecked(each == m_choice);
        // The row may be replaced by the reload the choice brings; the menu goes with it.
        connect(action, &QAction::triggered, this, [this, each] { pick(each); });
    }
    // popup() returns at once, unlike exec(); the choice arrives later through triggered.
    m_menu->popup(globalPosition);
}

void LegacyBackfillReviewRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu) {
        // A key press has no pointer position, so the menu opens near the left edge at half
        // height, in the global coordinates popup() expects.
        openMenu(mapToGlobal(QPoint(12, height() / 2)));
        return;
    }
    // Other keys go to the base class, which passes them on to the parent widget.
    QWidget::keyPressEvent(event);
}

void LegacyBackfillReviewRow::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->globalPos());
}

#include "moc_LegacyBackfillReviewRow.cpp"

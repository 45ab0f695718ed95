/*
 * Shows a pet's facts in four sections: values with their proposals, behaviour, visit notes and
 * notes. The constructor builds the lasting frame with one holder per section; showModel() fills
 * the holders and later replaces just those whose data differ from the copy kept in m_shown.
 * Clicks on a fact go to the model, whose changed() leads back to showModel(), while recording a
 * value and opening the history are handed to the owner through m_open. Showing and hiding the
 * widget switch the model's reading on and off.
 */
#include "features/pets/PetFactsSections.h"

#include "features/pets/PetHistoryRow.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/menus/LiveMenu.h"
#include "features/shared/menus/MenuButton.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Set on each action button with the id of its fact, so that factButton() can tell buttons of the
// same name apart.
constexpr const char *factsSectionsFactProperty = "factID";
// Positions in m_sections and m_holders, which addSection() fills in the order the constructor
// calls it. Both orders must agree: behaviour is 1 because it is added second.
constexpr int factsSectionIndex = 0;
constexpr int behaviorSectionIndex = 1;
constexpr int visitNotesSectionIndex = 2;
constexpr int notesSectionIndex = 3;

// Plain text keeps a note that looks like markup from being rendered as such. The font is derived
// from the parent's, so the parent has to be given and needs its font set beforehand.
QLabel *factsSectionsLabel(const QString &text, QWidget *parent, TextStyle::Style style = TextStyle::Body,
                           bool secondary = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyle::font(parent->font(), style));
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The least a fact's title is given beside its value before it wraps.
constexpr int factRowTitleLeast = 160;

// The parent may be null; the column then has no owner until replaceContent() adds it to a
// holder's layout. The layout is a QVBoxLayout in each case, which the casts further down rely on.
QWidget *factsSectionsColumn(QWidget *parent, int spacing)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    return column;
}

// An empty symbol name gives a button with text alone, as actionButton() asks for.
QToolButton *factsSectionsToolButton(const QString &title, const QString &symbolName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    if (!symbolName.isEmpty()) {
        button->setIcon(SymbolIcon::icon(symbolName));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// loadErrorLines() finds the notice by this object name, so the two must stay the same.
InlineNotice *factsSectionsLoadError(const QString &text, QWidget *parent)
{
    auto *line = new InlineNotice(InlineNotice::Kind::Warning, parent);
    line->setObjectName(u"loadError"_s);
    line->setText(text);
    return line;
}

} // namespace

PetFactsSections::PetFactsSections(CRMRepository &repository, const QUuid &petID,
                                   QList<VisitRecord> visits, Open open, QWidget *parent)
    : QWidget(parent),
      m_model(new PetFactsSectionsModel(repository, petID, std::move(visits), this)),
      m_open(std::move(open))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(12);
    addSection(PetFactsSectionsModel::factsHeader(), PetFactsSectionsModel::factsFooter());
    addSection(PetFactsSectionsModel::behaviorHeader(), PetFactsSectionsModel::behaviorFooter());
    addSection(PetFactsSectionsModel::visitNotesHeader(), PetFactsSectionsModel::visitNotesFooter());
    // The empty footer makes addSection() leave the footer row out.
    addSection(PetFactsSectionsModel::notesHeader(), {});

    FormSection *facts = m_sections[factsSectionIndex];
    m_message = new InlineNotice(InlineNotice::Kind::Warning, facts);
    m_message->setObjectName(u"message"_s);
    // Inserted at row 1, with the bar going in at row 2 further down, so the bar sits directly
    // below the message and later rows move down. Reversing the two insertions would need other
    // numbers.
    facts->formLayout()->insertRow(1, m_message);

    // "Wert erfassen" at its natural width, "Verlauf" at the far end.
    auto *bar = new QWidget(facts);
    auto *menu = new LiveMenu([this] {
        QList<MenuEntry> entries;
        for (const auto &[title, sheet] : PetFactsSectionsModel::recordChoices()) {
            // Named first: clang before 16 cannot capture a structured binding.
            const PetFactSheet chosen = sheet;
            // The sheet is captured by value, because the callback runs on a later click, when the
            // loop variable is gone.
            entries.append(MenuEntry::action(title, [this, chosen] { m_open(chosen); }));
        }
        return entries;
    });
    m_record = new MenuButton(menu, bar);
    // Changing the parent without passing flags would reset the window flags and turn the popup
    // into an ordinary child widget inside the button. With its own flags it stays a popup, and
    // the button owns it.
    menu->setParent(m_record, menu->windowFlags());
    m_record->setText(u"Wert erfassen"_s);
    m_record->setIcon(SymbolIcon::icon(u"plus"));
    m_record->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_record->setAutoRaise(true);
    m_record->setFocusPolicy(Qt::StrongFocus);
    m_history = factsSectionsToolButton(u"Verlauf"_s, u"clock.arrow.circlepath"_s, bar);
    // Uses the same callback as the menu entries, so the owner tells record and history apart by
    // the PetFactSheet it receives.
    connect(m_history, &QToolButton::clicked, this, [this] { m_open(PetFactSheet::history()); });
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins({});
    barLayout->addWidget(m_record);
    barLayout->addStretch(1);
    barLayout->addWidget(m_history);
    facts->formLayout()->insertRow(2, bar);

    auto *shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    // Limits the key to the time when the focus is in this widget or one of its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, m_record, &MenuButton::openMenu);

    connect(m_model, &PetFactsSectionsModel::changed, this, &PetFactsSections::showModel);
    // m_shown is still empty, so this first call fills all four holders.
    showModel();
}

// The holder is what lasts: replaceContent() exchanges its child, while header, footer and the
// holder's place in the section stay.
FormSection *PetFactsSections::addSection(const QString &header, const QString &footer)
{
    auto *section = new FormSection(header, this);
    auto *holder = factsSectionsColumn(section, 0);
    section->addRow(holder);
    if (!footer.isEmpty())
        section->addRow(factsSectionsLabel(footer, section, TextStyle::Caption, true));
    layout()->addWidget(section);
    // Both lists grow together, so one index serves for section and holder.
    m_sections.append(section);
    m_holders.append(holder);
    return section;
}

void PetFactsSections::replaceContent(int index, QWidget *content)
{
    // The index is not checked here, as the callers pass the constants from the top; the lookups
    // further down use value() and get null for an index outside the list.
    QWidget *holder = m_holders[index];
    // The old rows may hold the button whose click led here.
    for (QWidget *old : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disposeWidget(old);
    // Adding the content to the layout also makes the holder its parent, which ends its time
    // without an owner.
    holder->layout()->addWidget(content);
    // Made without parent, it would otherwise stay hidden until the layout's queued show.
    content->show();
}

void PetFactsSections::showModel()
{
    // The message and the history button are set on each call without a comparison, as they
    // involve no rebuilding.
    m_message->setText(m_model->message().value_or(QString()));
    // A hidden row, not a hidden widget: a form layout keeps the spacing of an empty row.
    m_sections[factsSectionIndex]->formLayout()->setRowVisible(m_message, m_model->message().has_value());
    m_history->setEnabled(m_model->canShowHistory());

    // Holds what the sections are built from, in the field order of Shown. Content that is drawn
    // but not part of this copy would not cause a rebuild when it changes.
    Shown now{m_model->loadError(), m_model->factRows(), m_model->behavior(), m_model->visitNotes(),
              m_model->notes()};
    // After a save elsewhere nothing here changed: no section is built again.
    const std::optional<Shown> before = std::exchange(m_shown, now);
    // An error that comes, goes or changes its text rebuilds the three sections that show it. If a
    // read fails, facts, behaviour and notes are built again even where their data compare equal,
    // while the visit notes stay untouched.
    const bool errorChanged = !before || before->loadError != now.loadError;
    // errorChanged is also true when there is no earlier copy, so the right-hand side dereferences
    // before only when it holds one. The conditions below depend on the same order.
    if (errorChanged || before->factRows != now.factRows)
        replaceContent(factsSectionIndex, factsContent(now));
    if (errorChanged || before->behavior != now.behavior)
        replaceContent(behaviorSectionIndex,
                       historyContent(now.behavior, PetFactsSectionsModel::behaviorEmptyText(), now.loadError,
                                      [this] { m_model->toggleAllBehavior(); }));
    // Visit notes take no part in the load error: it is neither compared here nor passed on, so a
    // failed read of the facts does not push them off the screen.
    if (!before || before->visitNotes != now.visitNotes)
        replaceContent(visitNotesSectionIndex,
                       historyContent(now.visitNotes, PetFactsSectionsModel::visitNotesEmptyText(), std::nullopt,
                                      [this] { m_model->toggleAllNotes(); }));
    if (errorChanged || before->notes != now.notes)
        replaceContent(notesSectionIndex, notesContent(now));
}

QWidget *PetFactsSections::factsContent(const Shown &shown)
{
    QWidget *column = factsSectionsColumn(nullptr, 10);
    // Here the error does not replace the rows, unlike in the other sections; whatever fact rows
    // the model provides are listed below it.
    if (shown.loadError)
        column->layout()->addWidget(factsSectionsLoadError(*shown.loadError, column));
    for (const PetFactsSectionsModel::FactRow &row : shown.factRows)
        column->layout()->addWidget(factRow(row, column));
    return column;
}

QWidget *PetFactsSections::factRow(const PetFactsSectionsModel::FactRow &row, QWidget *parent)
{
    QWidget *stack = factsSectionsColumn(parent, 2);
    // Names the whole block for screen readers, since a plain container has no text of its own.
    stack->setAccessibleName(row.title);
    auto *line = new QHBoxLayout;
    QLabel *title = factsSectionsLabel(row.title, stack);
    // On one line where it fits; wrapped, not cut, where a larger font leaves less room.
    title->setMinimumWidth(std::min(title->fontMetrics().horizontalAdvance(row.title) + 4, factRowTitleLeast));
    // The minimum set above is the text width plus 4, but at most 160. A title 90 wide gets 94 and
    // stays on one line; one 200 wide gets 160 and wraps when the value needs the room.
    title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    line->addWidget(title, 0, Qt::AlignTop);
    // Without a current value the text is dimmed, and below it is not made selectable either.
    QLabel *value = factsSectionsLabel(row.value, stack, TextStyle::Body, !row.hasCurrent);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (row.hasCurrent)
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The stretch gives the spare width to the value, whose right alignment then puts it at the
    // far edge.
    line->addWidget(value, 1);
    // addLayout() belongs to the box layout and not to QLayout, hence the cast.
    static_cast<QVBoxLayout *>(stack->layout())->addLayout(line);
    if (row.caption)
        stack->layout()->addWidget(factsSectionsLabel(*row.caption, stack, TextStyle::Caption, true));
    // Each proposal gets a line with its own pair of buttons, so a fact with two proposals shows
    // four.
    for (const PetFactsSectionsModel::Proposal &proposal : row.proposals) {
        auto *proposalLine = new QWidget(stack);
        auto *layout = new QHBoxLayout(proposalLine);
        layout->setContentsMargins({});
        layout->setSpacing(4);
        const bool dark = SystemColor::isDark(palette());
        auto *symbol = new SymbolLabel(u"exclamationmark.circle"_s, proposalLine);
        symbol->setColor(SystemColor::color(SystemColor::Orange, dark));
        symbol->setFont(TextStyle::font(font(), TextStyle::Caption));
        QLabel *text = factsSectionsLabel(proposal.text, proposalLine, TextStyle::Caption);
        // Starts from the label's own palette, so that the text colour is the one thing replaced.
        QPalette orange = text->palette();
        orange.setColor(QPalette::WindowText, SystemColor::warningText(palette()));
        text->setPalette(orange);
        layout->addWidget(symbol, 0, Qt::AlignVCenter);
        layout->addWidget(text, 1, Qt::AlignVCenter);
        layout->addSpacing(4);
        QToolButton *accept = actionButton(u"Übernehmen"_s, "accept", proposal.factID, proposalLine);
        // The id is copied into the handler, because the row refers to data local to showModel(),
        // which are gone by the time of a click.
        connect(accept, &QToolButton::clicked, this,
                [this, id = proposal.factID] { m_model->accept(id); });
        QToolButton *reject = actionButton(u"Verwerfen"_s, "reject", proposal.factID, proposalLine);
        // Rejecting is a plain status write, while accepting above runs a repository operation of
        // its own.
        connect(reject, &QToolButton::clicked, this,
                [this, id = proposal.factID] { m_model->setStatus(id, PetFactStatusValue::Rejected); });
        layout->addWidget(accept, 0, Qt::AlignVCenter);
        layout->addWidget(reject, 0, Qt::AlignVCenter);
        stack->layout()->addWidget(proposalLine);
    }
    return stack;
}

// Serves behaviour and visit notes alike and yields one of three things: the error alone, the
// empty text alone, or the entries with an optional toggle. The error is tested first, because an
// empty history after a failed read would otherwise be announced as nothing recorded.
QWidget *PetFactsSections::historyContent(const PetFactsSectionsModel::History &history,
                                          const QString &emptyText, const std::optional<QString> &loadError,
                                          const std::function<void()> &toggle)
{
    QWidget *column = factsSectionsColumn(nullptr, 8);
    if (loadError) {
        column->layout()->addWidget(factsSectionsLoadError(*loadError, column));
        return column;
    }
    if (history.entries.isEmpty()) {
        column->layout()->addWidget(factsSectionsLabel(emptyText, column, TextStyle::Body, true));
        return column;
    }
    for (const PetHistoryEntry &entry : history.entries)
        column->layout()->addWidget(new PetHistoryRow(entry, column));
    // The model decides by this text whether there is anything to fold. The chevron shows what a
    // click does: up collapses the expanded list, down opens it.
    if (history.toggleText) {
        QToolButton *button = factsSectionsToolButton(
            *history.toggleText, history.expanded ? u"chevron.up"_s : u"chevron.down"_s, column);
        button->setObjectName(u"toggle"_s);
        // The connection keeps its own copy of the function, so the reference passed in need not
        // outlive this call.
        connect(button, &QToolButton::clicked, this, toggle);
        column->layout()->addWidget(button);
        // Has to come after addWidget(), since setAlignment() looks the widget up in the layout
        // and does nothing for one it does not find.
        column->layout()->setAlignment(button, Qt::AlignLeft);
    }
    return column;
}

QWidget *PetFactsSections::notesContent(const Shown &shown)
{
    QWidget *column = factsSectionsColumn(nullptr, 10);
    // Returns with the error alone, so the text for an empty list does not appear beneath it and
    // suggest that the pet has no notes.
    if (shown.loadError) {
        column->layout()->addWidget(factsSectionsLoadError(*shown.loadError, column));
        return column;
    }
    const QList<PetFactsSectionsModel::NoteBlock> &notes = shown.notes;
    if (notes.isEmpty())
        column->layout()->addWidget(
            factsSectionsLabel(PetFactsSectionsModel::notesEmptyText(), column, TextStyle::Body, true));
    for (const PetFactsSectionsModel::NoteBlock &note : notes) {
        QWidget *block = factsSectionsColumn(column, 2);
        QLabel *text = factsSectionsLabel(note.text, block);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        block->layout()->addWidget(text);
        auto *line = new QHBoxLayout;
        // The caption takes the spare width, which keeps the copy button, where there is one, at
        // the right edge.
        line->addWidget(factsSectionsLabel(note.caption, block, TextStyle::Caption, true), 1, Qt::AlignTop);
        // Without the offer the caption stands alone in its line, so factButton() finds no "copy"
        // button for that fact.
        if (note.offersCopy) {
            line->addSpacing(8);
            QToolButton *copy = actionButton(u"Als Notiz übernehmen"_s, "copy", note.factID, block);
            copy->setIcon(SymbolIcon::icon(u"text.badge.plus"));
            copy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            copy->setToolTip(u"Kopiert den Text in die dauerhafte Notiz des Tieres (Besonderheiten)."_s);
            // The handler passes the id and not the text, so what is copied comes from the
            // repository and not from the label.
            connect(copy, &QToolButton::clicked, this,
                    [this, id = note.factID] { m_model->appendToPetNote(id); });
            line->addWidget(copy, 0, Qt::AlignTop);
        }
        static_cast<QVBoxLayout *>(block->layout())->addLayout(line);
        column->layout()->addWidget(block);
    }
    return column;
}

// The title is for the user, the action for lookups: it becomes the object name, and together with
// the fact's id it identifies the button for factButton(). The caption font is derived from this
// widget's font and not from the parent's.
QToolButton *PetFactsSections::actionButton(const QString &title, const char *action,
                                            const QUuid &factID, QWidget *parent)
{
    QToolButton *button = factsSectionsToolButton(title, {}, parent);
    button->setObjectName(QString::fromLatin1(action));
    button->setProperty(factsSectionsFactProperty, factID);
    button->setFont(TextStyle::font(font(), TextStyle::Caption));
    return button;
}

QList<InlineNotice *> PetFactsSections::loadErrorLines() const
{
    QList<InlineNotice *> lines;
    for (QWidget *holder : m_holders) {
        for (InlineNotice *line : holder->findChildren<InlineNotice *>(u"loadError"_s)) {
            // Asks whether the line would show if the holder did. That also works before the
            // window is on screen, where isVisible() would be false for each of them.
            if (line->isVisibleTo(holder))
                lines.append(line);
        }
    }
    return lines;
}

QStringList PetFactsSections::shownTexts(int index) const
{
    QStringList texts;
    // An index outside the list gives null and so an empty result.
    QWidget *holder = m_holders.value(index);
    if (!holder)
        return texts;
    for (QLabel *label : holder->findChildren<QLabel *>()) {
        // Symbols turn up in this search because they are labels too, and the cast sorts them out.
        // The footer is not among the results, as it is a child of the section and not of the
        // holder.
        if (label->isVisibleTo(holder) && !label->text().isEmpty() && !qobject_cast<SymbolLabel *>(label))
            texts.append(label->text());
    }
    return texts;
}

QToolButton *PetFactsSections::factButton(const char *action, const QUuid &factID) const
{
    for (QWidget *holder : m_holders) {
        for (QToolButton *button : holder->findChildren<QToolButton *>(QString::fromLatin1(action))) {
            // The name alone is not enough: two proposals give two "accept" buttons, and the
            // fact's id picks the right one.
            if (button->property(factsSectionsFactProperty) == factID && button->isVisibleTo(holder))
                return button;
        }
    }
    return nullptr;
}

// Only behaviour and visit notes are built with a toggle, and only when the model supplies its
// text, so null is an ordinary answer.
QToolButton *PetFactsSections::toggleButton(int index) const
{
    QWidget *holder = m_holders.value(index);
    if (!holder)
        return nullptr;
    for (QToolButton *button : holder->findChildren<QToolButton *>(u"toggle"_s)) {
        if (button->isVisibleTo(holder))
            return button;
    }
    return nullptr;
}

// Returns the rows as now shown, so a collapsed history gives just the entries the model has
// passed on; an index outside the list gives none.
QList<PetHistoryRow *> PetFactsSections::historyRows(int index) const
{
    QList<PetHistoryRow *> rows;
    if (QWidget *holder = m_holders.value(index)) {
        for (PetHistoryRow *row : holder->findChildren<PetHistoryRow *>()) {
            if (row->isVisibleTo(holder))
                rows.append(row);
        }
    }
    return rows;
}

void PetFactsSections::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Triggers the first read, and another one if the revision moved on while the widget was
    // hidden. The sections are then updated within this call.
    m_model->setShown(true);
}

void PetFactsSections::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising hides spontaneously; the card is still open then.
    if (!event->spontaneous())
        m_model->setShown(false);
}

void PetFactsSections::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click opens the menu at the pointer. When the keyboard asks for it the pointer may
    // be anywhere, so the menu opens at its button.
    if (event->reason() == QContextMenuEvent::Mouse)
        m_record->popupMenu()->popup(event->globalPos());
    else
        m_record->openMenu();
    // An ignored event would travel on to the parent widget, which could then open a menu of its
    // own.
    event->accept();
}

void PetFactsSections::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The rows take their colours from the palette when they are made.
    if (event->type() == QEvent::PaletteChange && m_shown) {
        // Without a copy to compare with, showModel() takes each section as changed and builds it
        // in the new colours, from the data the model already holds. Before the first fill the
        // copy is empty, so an early palette change has nothing to redo.
        m_shown.reset();
        showModel();
    }
}

#include "moc_PetFactsSections.cpp"

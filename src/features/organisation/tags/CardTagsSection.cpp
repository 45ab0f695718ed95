/*
 * Shows a card's colour, its own and inherited tags, a tag menu and a message line, and passes
 * user actions on to CardTagsSectionModel. Data flows one way: the model's tagsChanged signal
 * makes showTags() rebuild all rows, and messageChanged refills the notice. Clicks and menu
 * choices go to the model and do not touch the rows directly. Rows and buttons carry assignment
 * ids as dynamic properties, through which rows() and rowButton() find them again.
 */
#include "features/organisation/tags/CardTagsSection.h"

#include "features/organisation/tags/QuickTagSheet.h"
#include "features/organisation/tags/TagChip.h"
#include "features/organisation/tags/TagMenuButton.h"
#include "features/organisation/tags/TagNoteFormModel.h"
#include "features/organisation/tags/TagNoteFormView.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *tagsSectionCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // Uses the parent's font as the base, so the parent must already have the font the caption
    // should follow.
    label->setFont(TextStyle::font(parent->font(), TextStyle::Caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QToolButton *tagsSectionButton(const QString &title, const char *name, const QUuid &assignmentID,
                               QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setObjectName(QString::fromLatin1(name));
    // The object name is the same in each row; only this id tells the buttons apart for
    // rowButton().
    button->setProperty("assignmentID", assignmentID);
    button->setAutoRaise(true);
    // Takes focus by click as well as by Tab; a QToolButton takes it only by Tab by default.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

constexpr const char *tagsSectionNoteButton = "note";
constexpr const char *tagsSectionRemoveButton = "remove";
constexpr const char *tagsSectionRowProperty = "rowAssignmentID";

} // namespace

CardTagsSection::CardTagsSection(CRMRepository &repository, const SectionOwner &owner,
                                 const CardTags &tags, const QString &ownerName, QWidget *parent)
    : FormSection(CardTagsSectionModel::header(), parent),
      m_model(new CardTagsSectionModel(repository, owner, tags, ownerName, this)),
      m_color(new QLabel(this))
{
    m_color->setTextFormat(Qt::PlainText);
    addRow(u"Farbe"_s, m_color);

    m_rows = new QWidget(this);
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins({});
    addRow(m_rows);

    m_menuButton = new TagMenuButton(
        u"Farbe, Flags, Gruppe"_s, u"plus.circle"_s, repository,
        [this] { return m_model->menuModel(); },
        [this](const TagMenuAction &action) { perform(action); }, this);
    m_menuButton->openOnShiftF10(this);
    auto *menuLine = new QHBoxLayout;
    menuLine->addWidget(m_menuButton);
    menuLine->addStretch(1);
    formLayout()->addRow(menuLine);

    m_message = new InlineNotice(InlineNotice::Kind::Warning, this);
    addRow(m_message);

    connect(m_model, &CardTagsSectionModel::tagsChanged, this, &CardTagsSection::showTags);
    // No message becomes an empty text, which also replaces an earlier failure.
    connect(m_model, &CardTagsSectionModel::messageChanged, this,
            [this] { m_message->setText(m_model->message().value_or(QString())); });
    // The first fill is called directly, because the model sends no signal for the tags it was
    // constructed with.
    showTags();
}

// Builds the complete new content first and swaps it in at the end. The content has no parent
// until addWidget(), so the search for old children cannot pick it up.
void CardTagsSection::showTags()
{
    m_color->setText(m_model->colorText());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(6);
    if (m_model->showsNoTags()) {
        auto *none = new QLabel(u"Keine Gruppen oder Flags."_s, content);
        none->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(none);
    }
    for (const CardTagsSectionModel::Row &row : m_model->rows())
        column->addWidget(ownRow(row));
    for (const CardTagsSectionModel::InheritedRow &row : m_model->inheritedRows())
        column->addWidget(inheritedRow(row));

    // The old rows may hold the button whose click led here.
    for (QWidget *old : m_rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disposeWidget(old);
    m_rows->layout()->addWidget(content);
}

// The returned line has no parent yet; the caller must put it into a layout that gives it one.
QWidget *CardTagsSection::ownRow(const CardTagsSectionModel::Row &row)
{
    auto *line = new QWidget;
    line->setProperty(tagsSectionRowProperty, row.tag.assignment.id);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins({});
    layout->setSpacing(6);
    auto *chip = new TagChip(row.tag, false, line);
    layout->addWidget(chip, 0, Qt::AlignTop);
    // A note may wrap; its first line and the caption stand level with the chip's text.
    const auto levelWithChip = [chip](QLabel *label) {
        // Half the height difference goes on top: a chip of 20 and a text line of 16 give a margin
        // of 2. A label taller than the chip gets 0.
        label->setContentsMargins(0, std::max(0, (chip->sizeHint().height() - label->fontMetrics().height()) / 2), 0, 0);
        return label;
    };
    layout->addWidget(levelWithChip(tagsSectionCaption(row.kindLabel, line)), 0, Qt::AlignTop);
    if (const auto &note = row.tag.assignment.note) {
        auto *text = new QLabel(*note, line);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(TextStyle::font(font(), TextStyle::Callout));
        levelWithChip(text);
        // Limits the note to two lines; the tooltip carries the full text. Font and top margin
        // must be set before this, as both enter the height: with a line spacing of 17 and a
        // margin of 2 it is 36.
        text->setMaximumHeight(2 * text->fontMetrics().lineSpacing() + text->contentsMargins().top());
        Accessibility::setToolTip(*text, *note);
        layout->addWidget(text, 1, Qt::AlignTop);
    } else {
        // Takes the place of the stretching note, so the buttons stand at the right edge either
        // way.
        layout->addStretch(1);
    }
    layout->addSpacing(8);

    // Copied because the click handler runs after the row reference has gone.
    const QUuid assignmentID = row.tag.assignment.id;
    if (row.editsNote) {
        QToolButton *note = tagsSectionButton(u"Ergänzung …"_s, tagsSectionNoteButton, assignmentID, line);
        connect(note, &QToolButton::clicked, this, [this, assignmentID] { openNote(assignmentID); });
        layout->addWidget(note, 0, Qt::AlignTop);
    }
    QToolButton *remove = tagsSectionButton(row.removeTitle, tagsSectionRemoveButton, assignmentID, line);
    remove->setToolTip(row.removeHelp);
    DestructiveButton::mark(remove);
    // Removal goes by the tag's definition, whereas the note goes by the assignment.
    connect(remove, &QToolButton::clicked, this,
            [this, definitionID = row.tag.assignment.definitionID] { m_model->remove(definitionID); });
    layout->addWidget(remove, 0, Qt::AlignTop);
    return line;
}

// Inherited tags get no buttons, so they can't be edited or removed from this card.
QWidget *CardTagsSection::inheritedRow(const CardTagsSectionModel::InheritedRow &row)
{
    auto *line = new QWidget;
    line->setProperty(tagsSectionRowProperty, row.tag.assignment.id);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins({});
    layout->setSpacing(6);
    layout->addWidget(new TagChip(row.tag, false, line), 0, Qt::AlignVCenter);
    layout->addWidget(tagsSectionCaption(row.origin, line), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return line;
}

QList<QWidget *> CardTagsSection::rows() const
{
    QList<QWidget *> rows;
    for (QWidget *row : m_rows->findChildren<QWidget *>()) {
        // Only row widgets carry this property, which filters out chips, labels and buttons.
        // isVisibleTo() asks about visibility relative to m_rows, so the result holds even while
        // the card is not on screen.
        if (row->property(tagsSectionRowProperty).isValid() && row->isVisibleTo(m_rows))
            rows.append(row);
    }
    return rows;
}

// Returns null when no visible button matches, for instance for the note of a group or for an
// inherited flag.
QToolButton *CardTagsSection::rowButton(const char *name, const QUuid &assignmentID) const
{
    for (QToolButton *button : m_rows->findChildren<QToolButton *>(QString::fromLatin1(name))) {
        if (button->property("assignmentID") == assignmentID && button->isVisibleTo(m_rows))
            return button;
    }
    return nullptr;
}

QToolButton *CardTagsSection::noteButton(const QUuid &assignmentID) const
{
    return rowButton(tagsSectionNoteButton, assignmentID);
}

QToolButton *CardTagsSection::removeButton(const QUuid &assignmentID) const
{
    return rowButton(tagsSectionRemoveButton, assignmentID);
}

void CardTagsSection::openNote(const QUuid &assignmentID)
{
    std::unique_ptr<TagNoteFormModel> form = m_model->noteForm(assignmentID);
    // The model returns no form once the flag has left the card, so a late click does nothing.
    if (!form)
        return;
    auto *view = new TagNoteFormView(std::move(form), this);
    // The view deletes itself on closing, which is why no pointer to it is kept.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
}

void CardTagsSection::perform(const TagMenuAction &action)
{
    // Running the action may lead to this section being destroyed. The guarded pointer is tested
    // first, before m_model or window() is used again.
    QPointer<CardTagsSection> self = this;
    const std::optional<QuickTagRequest> quickTag = m_model->run(action);
    if (self && quickTag)
        QuickTagSheet::present(m_model->repository(), *quickTag, window());
}

void CardTagsSection::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse click opens the menu at the pointer; a request from the keyboard has no useful
    // pointer position and leaves the place to the button.
    if (event->reason() == QContextMenuEvent::Mouse)
        m_menuButton->openMenuAt(event->globalPos());
    else
        m_menuButton->openMenu();
    event->accept();
}

#include "moc_CardTagsSection.cpp"

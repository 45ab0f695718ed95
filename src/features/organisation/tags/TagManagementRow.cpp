/*
 * Builds the widgets of one definition's row once, from a snapshot of the row data and the model's
 * current pin and delete state. Later changes do not update it; they need a new row. Pin, move and
 * archive clicks go straight to the model, while edit and delete go to callbacks given by the
 * owner, which leaves dialogs and confirmation to it. The small helpers before the class give
 * labels and buttons a common look and the names and properties by which they can be found.
 */
#include "features/organisation/tags/TagManagementRow.h"

#include "features/organisation/tags/TagDisplayColor.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *managementRowLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Names are free text; without this QLabel could take one containing tags for rich text and
    // render it instead of showing it literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QLabel *managementRowCaption(const QString &text, QWidget *parent)
{
    QLabel *caption = managementRowLabel(text, TextStyle::font(parent->font(), TextStyle::Caption), parent);
    // A palette role rather than a fixed colour, so the caption follows a change between light and
    // dark.
    caption->setForegroundRole(QPalette::PlaceholderText);
    return caption;
}

QToolButton *managementRowButton(const char *name, const QUuid &definitionID, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The object name is the same in every row, so the id property is what tells apart the buttons
    // of different definitions.
    button->setProperty("definitionID", definitionID);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QToolButton *managementRowSymbolButton(const char *name, const QUuid &definitionID,
                                       const QString &symbolName, const QString &help,
                                       QWidget *parent)
{
    QToolButton *button = managementRowButton(name, definitionID, parent);
    button->setIcon(SymbolIcon::icon(symbolName));
    button->setProperty("symbolName", symbolName);
    button->setToolTip(help);
    // The button shows only an icon, so the help text also serves as its name for screen readers.
    button->setAccessibleName(help);
    return button;
}

QToolButton *managementRowTextButton(const char *name, const QUuid &definitionID,
                                     const QString &title, QWidget *parent)
{
    QToolButton *button = managementRowButton(name, definitionID, parent);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(title);
    return button;
}

} // namespace

// Both callbacks must be set: they are called without a check, and an empty std::function throws
// when called.
TagManagementRow::TagManagementRow(const TagManagementModel::Row &row, TagManagementModel &model,
                                   DefinitionAction onEdit, DefinitionAction onDelete,
                                   QWidget *parent)
    : QWidget(parent)
{
    const TagDefinitionRecord &definition = row.definition;
    // Copied because the click handlers run long after the row passed in may be gone; each handler
    // captures this id by value.
    const QUuid id = definition.id;
    const bool group = definition.kind == TagKindValue::Group;

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(10);

    auto *symbol = new SymbolLabel(row.symbolName, this);
    // The colour is worked out from the palette at construction and is not bound to later palette
    // changes here.
    symbol->setColor(TagDisplayColor::of(definition.color, palette()));
    symbol->setFixedWidth(20);
    symbol->setAlignment(Qt::AlignCenter);
    line->addWidget(symbol, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    QLabel *name = managementRowLabel(definition.displayName(),
                                      TextStyle::font(font(), TextStyle::Body, QFont::Medium), this);
    Accessibility::setToolTip(*name, definition.displayName());
    // A long name gives way to the buttons rather than widening the page.
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance(u"Stamm"_s));
    nameLine->addWidget(name);
    if (definition.isIconOnly())
        nameLine->addWidget(managementRowCaption(u"nur Symbol"_s, this));
    if (definition.isArchived)
        nameLine->addWidget(managementRowCaption(u"archiviert"_s, this));
    if (row.isImportant) {
        QLabel *important = managementRowLabel(u"Wichtig"_s, TextStyle::font(font(), TextStyle::Caption), this);
        PaletteTint::set(important, QPalette::WindowText, [](const QPalette &base) { return SystemColor::warningText(base); });
        nameLine->addWidget(important);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    QLabel *detail = managementRowCaption(row.detail, this);
    // Takes over the name's minimum, since otherwise a long detail line would hold the row wide;
    // the tooltip keeps the full text reachable when it is cut off.
    detail->setMinimumWidth(name->minimumWidth());
    detail->setToolTip(row.detail);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    // The buttons sit close together so the row fits the narrowest page.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    line->addLayout(buttons);

    // Only groups can be pinned, and only while the model has a list state; other rows have no pin
    // button at all rather than a disabled one.
    if (group && model.offersPins()) {
        const bool pinned = model.isPinned(id);
        QToolButton *pin = managementRowSymbolButton(
            pinButton, id, pinned ? u"pin.fill"_s : u"pin"_s,
            pinned ? u"Nicht mehr links anheften"_s : u"Links als Schnellfilter anheften"_s, this);
        // Replaces the name the helper took from the long tooltip with a short one for screen
        // readers.
        pin->setAccessibleName(pinned ? u"Losheften"_s : u"Anheften"_s);
        // With the model as context the connection ends when either the button or the model is
        // destroyed, so the captured reference is not used after the model is gone.
        connect(pin, &QToolButton::clicked, &model, [&model, id] { model.togglePin(id); });
        buttons->addWidget(pin);
    }

    QToolButton *up = managementRowSymbolButton(upButton, id, u"arrow.up"_s, u"Nach oben"_s, this);
    // The ends are those of the shown rows, so a sole row has both arrows disabled.
    up->setEnabled(!row.isFirst);
    connect(up, &QToolButton::clicked, &model, [&model, id] { model.move(id, TagMoveDirection::Up); });
    buttons->addWidget(up);
    QToolButton *down = managementRowSymbolButton(downButton, id, u"arrow.down"_s, u"Nach unten"_s, this);
    down->setEnabled(!row.isLast);
    connect(down, &QToolButton::clicked, &model, [&model, id] { model.move(id, TagMoveDirection::Down); });
    buttons->addWidget(down);

    QToolButton *edit = managementRowTextButton(editButton, id, u"Bearbeiten"_s, this);
    edit->setToolTip(group ? u"Umbenennen"_s : u"Umbenennen, Symbol ändern"_s);
    connect(edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit), id] { onEdit(id); });
    buttons->addWidget(edit);

    const bool archived = definition.isArchived;
    QToolButton *archive = managementRowTextButton(archiveButton, id, u"Reaktivieren"_s, this);
    // Both titles take the same room, so the buttons of all rows stand in columns.
    const int reactivateWidth = archive->sizeHint().width();
    archive->setText(u"Archivieren"_s);
    archive->setMinimumWidth(std::max(reactivateWidth, archive->sizeHint().width()));
    archive->setText(archived ? u"Reaktivieren"_s : u"Archivieren"_s);
    // The handler asks for the opposite of the state this row was built with, which matches the
    // title the user saw, not a toggle of whatever is stored at the click.
    connect(archive, &QToolButton::clicked, &model, [&model, id, archived] { model.setArchived(id, !archived); });
    buttons->addWidget(archive);

    // Read once for display; the model builds the gate again when it deletes, so an outdated
    // enabled button does not bypass it.
    const TagManagementModel::DeleteState state = model.deleteState();
    QToolButton *remove = managementRowTextButton(deleteButton, id, u"Löschen …"_s, this);
    remove->setEnabled(state.enabled);
    remove->setToolTip(state.toolTip);
    DestructiveButton::mark(remove);
    connect(remove, &QToolButton::clicked, this, [onDelete = std::move(onDelete), id] { onDelete(id); });
    buttons->addWidget(remove);
}

// Gives null when the row has no such button, for example the pin button in the row of a flag.
QAbstractButton *TagManagementRow::button(const char *name) const
{
    return findChild<QAbstractButton *>(QString::fromLatin1(name));
}

QStringList TagManagementRow::texts() const
{
    QStringList texts;
    // Adding the nested layouts does not change the parent, so name, marks and detail are all
    // direct children, returned in the order they were created. An archived group thus gives its
    // name, "archiviert" and the detail line; labels without text are skipped.
    for (const QLabel *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

#include "moc_TagManagementRow.cpp"

/*
 * Shows a card's own sections as rows with an edit button and redraws them whenever the model
 * reports a change. Being shown or hidden switches the model's reading on and off, and a change
 * rebuilds the rows as a whole instead of updating them in place. Rows and buttons carry the
 * section's id as a dynamic property, through which the lookups and the context menu find
 * sections. The forms opened here do not report back: a new repository revision makes the model
 * read again, and the rows follow.
 */
#include "features/sections/CustomSectionsSection.h"

#include "features/sections/CustomSectionFormView.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Set on both the row widget and its edit button, so a search by this property alone finds two
// widgets for each section.
constexpr const char *customSectionRowProperty = "customSectionID";

QLabel *customSectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps text that resembles markup visible as typed, where QLabel's default would guess the
    // format.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

CustomSectionsSection::CustomSectionsSection(CRMRepository &repository, const SectionOwner &owner,
                                             QWidget *parent)
    : FormSection(CustomSectionsSectionModel::header(), parent),
      m_model(new CustomSectionsSectionModel(repository, owner, this)),
      m_error(new InlineNotice(InlineNotice::Kind::Danger, this)),
      m_rows(new QWidget(this)),
      m_add(new QPushButton(SymbolIcon::icon(u"plus"_s), u"Abschnitt hinzufügen"_s, this)),
      m_footer(new CaptionLabel({}, this))
{
    // Shown only once it is on screen; revisions until then are caught up in showEvent().
    m_model->setShown(false);

    addRow(m_error);
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins({});
    rows->setSpacing(10);
    addRow(m_rows);

    connect(m_add, &QPushButton::clicked, this, &CustomSectionsSection::openCreateForm);
    auto *addLine = new QHBoxLayout;
    addLine->addWidget(m_add);
    addLine->addStretch(1);
    formLayout()->addRow(addLine);

    addRow(m_footer);

    // The model already read once in its own constructor, before this connection existed, so that
    // changed() went unheard. The direct call below draws its result.
    connect(m_model, &CustomSectionsSectionModel::changed, this,
            &CustomSectionsSection::showSections);
    showSections();
}

CustomSectionsSection::~CustomSectionsSection() = default;

CustomSectionFormView *CustomSectionsSection::openCreateForm()
{
    return CustomSectionFormView::present(m_model->repository(), m_model->createMode(), this);
}

CustomSectionFormView *CustomSectionsSection::openEditForm(const QUuid &sectionID)
{
    return CustomSectionFormView::present(m_model->repository(),
                                          CustomSectionFormModel::Mode::edit(sectionID), this);
}

// Brings the error line, rows and footer to the model's present state. The new rows are complete
// inside one content widget before the old one goes, so m_rows merely swaps a single child.
void CustomSectionsSection::showSections()
{
    m_error->setText(m_model->loadError().value_or(QString()));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(10);
    for (const CustomSectionsSectionModel::Row &row : m_model->rows())
        column->addWidget(sectionRow(row));
    // The old rows may hold the button whose click led here.
    for (QWidget *old : m_rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disposeWidget(old);
    m_rows->layout()->addWidget(content);
    // At once, not after the next event: the rows are what the card shows now.
    content->show();
    m_rows->setVisible(!m_model->sections().isEmpty());

    const std::optional<QString> footer = m_model->footer();
    m_footer->setText(footer.value_or(QString()));
    m_footer->setVisible(footer.has_value());
}

// The title's top margin is half of what the button is taller than one line of text: a 28 pixel
// button and a 16 pixel line give (28 - 16) / 2 = 6. A font taller than the button gives a
// negative number, which is raised to 0.
QWidget *CustomSectionsSection::sectionRow(const CustomSectionsSectionModel::Row &row)
{
    auto *line = new QWidget;
    line->setProperty(customSectionRowProperty, row.id);
    auto *stack = new QVBoxLayout(line);
    stack->setContentsMargins(0, 2, 0, 2);
    stack->setSpacing(6);

    auto *head = new QHBoxLayout;
    auto *title = customSectionLabel(row.title, line);
    title->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    head->addWidget(title, 1, Qt::AlignTop);
    head->addSpacing(8);
    auto *edit = new QToolButton(line);
    edit->setText(u"Bearbeiten"_s);
    edit->setIcon(SymbolIcon::icon(u"pencil"_s));
    edit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    edit->setAutoRaise(true);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setAccessibleName(row.editName);
    edit->setProperty(customSectionRowProperty, row.id);
    // The id is copied into the lambda: row refers to an element of a temporary list that is gone
    // once showSections() is done, while the click comes later.
    connect(edit, &QToolButton::clicked, this, [this, id = row.id] { openEditForm(id); });
    head->addWidget(edit, 0, Qt::AlignTop);
    // A long title wraps; its first line stands level with the button's text.
    title->setContentsMargins(
        0, std::max(0, (edit->sizeHint().height() - title->fontMetrics().height()) / 2), 0, 0);
    stack->addLayout(head);

    if (row.isEmpty) {
        auto *none = customSectionLabel(CustomSectionsSectionModel::emptyText(), line);
        none->setForegroundRole(QPalette::PlaceholderText);
        stack->addWidget(none);
    } else {
        auto *text = customSectionLabel(row.text, line);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        stack->addWidget(text);
    }
    return line;
}

QList<QWidget *> CustomSectionsSection::rows() const
{
    QList<QWidget *> rows;
    // Searches all levels, because the rows sit inside the content widget and not directly in
    // m_rows. Tool buttons are left out since they carry the same property. isVisibleTo() asks
    // about visibility relative to m_rows, so rows count even while the card itself is hidden.
    for (QWidget *row : m_rows->findChildren<QWidget *>()) {
        if (row->property(customSectionRowProperty).isValid() && !qobject_cast<QToolButton *>(row)
            && row->isVisibleTo(m_rows))
            rows.append(row);
    }
    return rows;
}

QToolButton *CustomSectionsSection::editButton(const QUuid &sectionID) const
{
    for (QToolButton *button : m_rows->findChildren<QToolButton *>()) {
        if (button->property(customSectionRowProperty) == sectionID && button->isVisibleTo(m_rows))
            return button;
    }
    return nullptr;
}

// A null id means that no row was hit, and then only adding is offered. popup() returns at once,
// so the caller gets a menu that is still open and deletes itself on closing.
QMenu *CustomSectionsSection::openMenu(const QPoint &globalPos, const QUuid &sectionID)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!sectionID.isNull())
        menu->addAction(u"Bearbeiten"_s, this, [this, sectionID] { openEditForm(sectionID); });
    menu->addAction(u"Abschnitt hinzufügen"_s, this, [this] { openCreateForm(); });
    menu->popup(globalPos);
    return menu;
}

void CustomSectionsSection::contextMenuEvent(QContextMenuEvent *event)
{
    // By mouse the row under the pointer, by keyboard the row holding the focus.
    QWidget *origin = event->reason() == QContextMenuEvent::Mouse ? childAt(event->pos())
                                                                  : focusWidget();
    QUuid sectionID;
    // Climbs from a label or button to the first widget that carries an id. A null origin, or one
    // between the rows, finds none and leaves sectionID null. The climb ends at this section, so
    // widgets around it are not consulted.
    for (QWidget *widget = origin; widget && widget != this; widget = widget->parentWidget()) {
        if (const QVariant id = widget->property(customSectionRowProperty); id.isValid()) {
            sectionID = id.toUuid();
            break;
        }
    }
    openMenu(event->globalPos(), sectionID);
    event->accept();
}

void CustomSectionsSection::showEvent(QShowEvent *event)
{
    FormSection::showEvent(event);
    // Coming back from minimising arrives here too, but an unchanged revision causes no second
    // read.
    m_model->setShown(true);
}

void CustomSectionsSection::hideEvent(QHideEvent *event)
{
    FormSection::hideEvent(event);
    // Minimising hides spontaneously; the card is still open then.
    if (!event->spontaneous())
        m_model->setShown(false);
}

#include "moc_CustomSectionsSection.cpp"

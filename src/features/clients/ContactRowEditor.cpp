/*
 * Builds and updates the two-line editor of one contact: kind and value, with an optional remove
 * button, above the label. User input leaves as signals and nothing is stored here but the row's
 * id and the kind choices on offer. New state comes back through showRow(), which the constructor
 * also uses for the first fill. The signals used react to the user and not to setters, so showing
 * a row does not report an edit.
 */
#include "features/clients/ContactRowEditor.h"

#include "domain/clients/ContactDraft.h"
#include "features/clients/ClientFormModel.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *contactRowField(const QString &title, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setAccessibleName(title);
    // Contact values and names are to stay as typed, without the keyboard completing or
    // capitalising them.
    field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    return field;
}

} // namespace

ContactRowEditor::ContactRowEditor(const ContactDraft &row, bool removable, QWidget *parent)
    : QWidget(parent),
      m_rowID(row.id),
      m_kind(new QComboBox(this)),
      m_value(contactRowField(u"Wert"_s, this)),
      m_label(contactRowField(u"Bezeichnung"_s, this))
{
    m_kind->setAccessibleName(u"Art"_s);
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_kind->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setPlaceholderText(u"Bezeichnung / Ansprechperson (optional)"_s);
    m_label->setFont(TextStyle::font(m_label->font(), TextStyle::Callout));

    // Created without a parent: addLayout() below hands it to the outer layout, which then owns
    // it.
    auto *firstLine = new QHBoxLayout;
    firstLine->addWidget(m_kind, 0, Qt::AlignVCenter);
    firstLine->addWidget(m_value, 1, Qt::AlignVCenter);
    // Without the button m_remove stays null, which focusOrder() and paintRemoveSymbol() check
    // for.
    if (removable) {
        m_remove = new QToolButton(this);
        m_remove->setAutoRaise(true);
        Accessibility::setToolTip(*m_remove, u"Zeile entfernen"_s);
        m_remove->setAccessibleName(u"Zeile entfernen"_s);
        paintRemoveSymbol();
        firstLine->addWidget(m_remove, 0, Qt::AlignVCenter);
        connect(m_remove, &QToolButton::clicked, this, &ContactRowEditor::removeRequested);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    layout->addLayout(firstLine);
    layout->addWidget(m_label);

    // activated comes from a user's choice alone, while currentIndexChanged would also fire when
    // showRow() refills the box. The index is a position in m_choices, because showRow() adds the
    // items in that order.
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_choices.size())
            Q_EMIT kindChosen(m_choices.at(index));
    });
    connect(m_value, &QLineEdit::textEdited, this, &ContactRowEditor::valueEdited);
    connect(m_label, &QLineEdit::textEdited, this, &ContactRowEditor::labelEdited);
    // m_choices is still empty here, so this first call also fills the kind box.
    showRow(row);
}

void ContactRowEditor::showRow(const ContactDraft &row)
{
    const QList<ContactKind> choices = ClientFormModel::kindChoices(row.kind);
    // Refilling only on a change leaves the box's items alone while the user types in the other
    // fields. m_choices and the items must change together, since the index of one is used for the
    // other.
    if (choices != m_choices) {
        m_choices = choices;
        m_kind->clear();
        for (const ContactKind &kind : choices)
            m_kind->addItem(kind.germanLabel());
    }
    // Set after a possible refill, because clear() also drops the current index. A kind missing
    // from the choices gives -1, which leaves the box without a selection.
    m_kind->setCurrentIndex(static_cast<int>(m_choices.indexOf(row.kind)));
    m_value->setPlaceholderText(ClientFormModel::valuePrompt(row.kind));
    // Setting equal text would move the caret to the end under the user's typing.
    if (m_value->text() != row.value)
        m_value->setText(row.value);
    if (m_label->text() != row.label)
        m_label->setText(row.label);
}

QList<QWidget *> ContactRowEditor::focusOrder() const
{
    // Follows the layout: the remove button ends the first line, so it comes before the label on
    // the second.
    QList<QWidget *> order{m_kind, m_value};
    if (m_remove)
        order.append(m_remove);
    order.append(m_label);
    return order;
}

void ContactRowEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icon is made with a fixed red for light or dark, so a switch of the palette needs a new
    // icon.
    if (event->type() == QEvent::PaletteChange)
        paintRemoveSymbol();
}

void ContactRowEditor::paintRemoveSymbol()
{
    if (m_remove)
        m_remove->setIcon(SymbolIcon::icon(
            u"minus.circle", SystemColor::color(SystemColor::Red, SystemColor::isDark(palette()))));
}

#include "moc_ContactRowEditor.cpp"

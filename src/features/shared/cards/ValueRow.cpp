/*
 * Shows a label and a value whose text, weight and colour change together. The constructor and
 * later callers both go through setValue(), which lets presentValue() decide whether there is
 * anything to show and then sets all three anew.
 */
#include "features/shared/cards/ValueRow.h"

#include "domain/values/TextInput.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

ValueRow::ValueRow(const QString &label, const std::optional<QString> &value, bool prominent,
                   QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_value(new QLabel(this)),
      m_prominent(prominent)
{
    m_label->setTextFormat(Qt::PlainText);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A value too wide beside its label goes under it.
    auto *layout = new QFormLayout(this);
    layout->setContentsMargins({});
    layout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->setLabelAlignment(Qt::AlignLeading | Qt::AlignTop);
    layout->addRow(m_label, m_value);
    setValue(value);
}

std::optional<QString> ValueRow::presentValue(const std::optional<QString> &value)
{
    // The null check comes first because the blank check dereferences the value.
    if (!value || TextInput::isBlank(*value))
        return std::nullopt;
    return value;
}

void ValueRow::setValue(const std::optional<QString> &value)
{
    const auto present = presentValue(value);
    // Kept as a flag of its own, since a real value of "—" would show the same text.
    m_showsDash = !present;
    m_value->setText(present.value_or(u"—"_s));
    QFont font = m_value->font();
    // Set on every call, because the label keeps the font of the last one: a prominent row going
    // from "12" to no value must drop back from semibold to normal.
    font.setWeight(m_prominent && present ? QFont::DemiBold : QFont::Normal);
    m_value->setFont(font);
    // A role instead of a fixed colour, so the text follows a later change of palette.
    m_value->setForegroundRole(present ? QPalette::WindowText : QPalette::PlaceholderText);
}

QString ValueRow::label() const
{
    return m_label->text();
}

QString ValueRow::shownText() const
{
    return m_value->text();
}

bool ValueRow::isSemibold() const
{
    return m_value->font().weight() == QFont::DemiBold;
}

#include "moc_ValueRow.cpp"

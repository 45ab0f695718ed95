/*
 * Keeps one optional colour and shows it as a row of buttons with two captions. A click goes to
 * choose(), which stores the value, redraws through refresh() and then emits selectionChanged().
 * setSelection() does the same without the signal, so an owner can write its own state back
 * without starting a loop. The buttons hold no choice themselves: refresh() derives their look and
 * both captions from m_selection.
 */
#include "features/organisation/tags/ColorChoice.h"

#include "features/organisation/tags/ColorSwatchButton.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

namespace {

QLabel *colorChoiceCaption(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(label->font(), TextStyle::Caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

ColorChoice::ColorChoice(bool optional, QWidget *parent)
    : QWidget(parent),
      m_optional(optional),
      m_unknown(colorChoiceCaption(this)),
      m_name(colorChoiceCaption(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    // Without this button no click can empty the selection. m_noColor then stays null, which
    // refresh() has to check.
    if (optional) {
        auto *none = new QToolButton(this);
        none->setAutoRaise(true);
        none->setToolTip(u"Keine Farbe"_s);
        none->setAccessibleName(u"Keine Farbe"_s);
        connect(none, &QToolButton::clicked, this, [this] { choose(std::nullopt); });
        m_noColor = none;
        layout->addWidget(none, 0, Qt::AlignVCenter);
    }
    for (const TagColor &color : TagColor::palette()) {
        auto *swatch = new ColorSwatchButton(color, this);
        // The lambda keeps its own copy of the colour, because the loop variable is gone when the
        // click comes.
        connect(swatch, &ColorSwatchButton::clicked, this, [this, color] { choose(color); });
        m_colors.append(swatch);
        layout->addWidget(swatch, 0, Qt::AlignVCenter);
    }
    layout->addWidget(m_unknown, 0, Qt::AlignVCenter);
    m_name->setMinimumWidth(50);
    m_name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(m_name, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    refresh();
}

void ColorChoice::setSelection(const std::optional<TagColor> &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    refresh();
}

QString ColorChoice::selectionName() const
{
    return m_selection ? m_selection->germanLabel() : u"Keine"_s;
}

QString ColorChoice::unknownColorText() const
{
    if (!m_selection || m_selection->isRecognized())
        return {};
    return u'(' + m_selection->unrecognizedText() + u')';
}

void ColorChoice::choose(const std::optional<TagColor> &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    refresh();
    // Emitted last, so a receiver that reads selection() or calls setSelection() with the same
    // value finds the picker already up to date.
    Q_EMIT selectionChanged(m_selection);
}

void ColorChoice::refresh()
{
    if (m_noColor)
        m_noColor->setIcon(SymbolIcon::icon(m_selection ? u"circle.slash" : u"circle.slash.fill"));
    for (QAbstractButton *button : std::as_const(m_colors)) {
        // The cast holds because the constructor appends nothing but ColorSwatchButton objects to
        // m_colors.
        auto *swatch = static_cast<ColorSwatchButton *>(button);
        swatch->setSelected(m_selection == swatch->color());
    }
    m_unknown->setText(unknownColorText());
    m_unknown->setVisible(!m_unknown->text().isEmpty());
    m_name->setText(selectionName());
}

#include "moc_ColorChoice.cpp"

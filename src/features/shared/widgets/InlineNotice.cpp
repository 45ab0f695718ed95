#include "features/shared/widgets/InlineNotice.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

namespace {

QString inlineNoticeSymbol(InlineNotice::Kind kind)
{
    switch (kind) {
    case InlineNotice::Kind::Information:
        return u"info.circle"_s;
    case InlineNotice::Kind::Success:
        return u"checkmark.circle"_s;
    case InlineNotice::Kind::Warning:
    case InlineNotice::Kind::Danger:
        break;
    }
    return u"exclamationmark.triangle"_s;
}

} // namespace

InlineNotice::InlineNotice(Kind kind, QWidget *parent)
    : QWidget(parent),
      m_kind(kind),
      m_symbol(new SymbolLabel(inlineNoticeSymbol(kind), this)),
      m_text(new QLabel(this))
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    applyColors();
    applyVisibility();
}

QString InlineNotice::text() const
{
    return m_text->text();
}

void InlineNotice::setText(const QString &text)
{
    m_text->setText(text);
    applyVisibility();
}

QString InlineNotice::symbolName() const
{
    return m_symbol->symbolName();
}

void InlineNotice::setSymbolName(const QString &symbolName)
{
    m_symbol->setSymbol(symbolName);
}

QColor InlineNotice::textColor() const
{
    return m_text->palette().color(QPalette::WindowText);
}

void InlineNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    else if (event->type() == QEvent::ParentChange)
        applyVisibility();
}

void InlineNotice::applyVisibility()
{
    // Shown without a parent it would open as a window of its own.
    if (parentWidget() || m_text->text().isEmpty())
        setVisible(!m_text->text().isEmpty());
}

void InlineNotice::applyColors()
{
    const bool dark = SystemColor::isDark(palette());
    QColor text = SystemColor::secondary(palette());
    QColor symbol = text;
    switch (m_kind) {
    case Kind::Warning:
        text = SystemColor::warningText(palette());
        symbol = SystemColor::color(SystemColor::Orange, dark);
        break;
    case Kind::Success:
        // The system green is too light for text on a light ground.
        text = dark ? SystemColor::color(SystemColor::Green, true) : QColor(0x1e, 0x7b, 0x34);
        symbol = SystemColor::color(SystemColor::Green, dark);
        break;
    case Kind::Danger:
        text = symbol = SystemColor::color(SystemColor::Red, dark);
        break;
    case Kind::Information:
        break;
    }
    m_symbol->setColor(symbol);
    QPalette shaded = m_text->palette();
    shaded.setColor(QPalette::WindowText, text);
    m_text->setPalette(shaded);
}

#include "features/shared/widgets/InlineNotice.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/**
 * The notice's text, at any width at least as tall as the tallest of the texts it keeps room
 * for; layouts ask it for its height at the width they give it, the wrapping text's way.
 */
class InlineNoticeText : public QLabel
{
public:
    using QLabel::QLabel;

    QStringList reserved;

    int heightForWidth(int width) const override
    {
        return std::max(QLabel::heightForWidth(width), reservedHeight(width));
    }

private:
    int reservedHeight(int width) const
    {
        // As QLabel wraps its plain text, within its margins.
        const QMargins margins = contentsMargins();
        const QRect room(0, 0, std::max(1, width - margins.left() - margins.right() - 2 * margin()),
                         QWIDGETSIZE_MAX);
        int height = 0;
        for (const QString &text : reserved)
            height = std::max(height, fontMetrics().boundingRect(room, Qt::TextWordWrap, text).height());
        return height > 0 ? height + margins.top() + margins.bottom() + 2 * margin() : 0;
    }
};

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
      m_text(new InlineNoticeText(this))
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its height follows its width, also before a first text wraps and while it keeps room.
    QSizePolicy wrapping(QSizePolicy::Preferred, QSizePolicy::Minimum);
    wrapping.setHeightForWidth(true);
    m_text->setSizePolicy(wrapping);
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
    const bool changed = text != m_text->text();
    m_text->setText(text);
    setAccessibleName(text);
    applyVisibility();
    if (!changed || text.isEmpty())
        return;
    // A notice comes while the user works elsewhere on the page: a warning is read out at once.
    if (m_kind == Kind::Warning || m_kind == Kind::Danger)
        Accessibility::alert(*this);
    else
        Accessibility::announce(*this);
}

void InlineNotice::reserveRoomFor(const QStringList &texts)
{
    static_cast<InlineNoticeText *>(m_text)->reserved = texts;
    // Without a text the symbol is not drawn, yet the text wraps as beside it.
    QSizePolicy kept = m_symbol->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_symbol->setSizePolicy(kept);
    m_text->updateGeometry();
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
    const bool hasText = !m_text->text().isEmpty();
    const bool keepsRoom = !static_cast<InlineNoticeText *>(m_text)->reserved.isEmpty();
    m_symbol->setVisible(hasText);
    // Shown without a parent it would open as a window of its own.
    if (parentWidget() || !(hasText || keepsRoom))
        setVisible(hasText || keepsRoom);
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

#include "moc_InlineNotice.cpp"

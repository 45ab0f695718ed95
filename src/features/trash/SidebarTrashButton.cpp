/*
 * Draws the sidebar's trash entry by hand: background, focus ring, icon, title and a capsule with
 * the count. setCount() stores the count or the reading error and refreshes accessible name,
 * tooltip, size and picture together. badgeText() decides for both sizeHint() and paintEvent()
 * whether there is a capsule, so the two agree. The checked state means that the trash page is
 * shown and is set from outside, never by a click.
 */
#include "features/trash/SidebarTrashButton.h"

#include "domain/trash/TrashTexts.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int trashButtonPaddingX = 8;
constexpr int trashButtonPaddingY = 5;
constexpr int trashButtonIconWidth = 20;
constexpr int trashButtonSpacing = 7;
constexpr int trashButtonBadgePaddingX = 6;
constexpr int trashButtonBadgePaddingY = 1;

// A thin layer of the text colour darkens a light sidebar and lightens a dark one, so no second
// set of colours is needed.
QColor trashButtonFill(const QPalette &palette, qreal alpha)
{
    QColor fill = palette.color(QPalette::WindowText);
    fill.setAlphaF(float(alpha));
    return fill;
}

} // namespace

SidebarTrashButton::SidebarTrashButton(bool hasServer, QWidget *parent)
    : QAbstractButton(parent), m_hasServer(hasServer)
{
    setText(u"Papierkorb"_s);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() branch in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(u"sidebarTrash"_s);
    // Gives accessible name and tooltip their first values; m_hasServer, which the tooltip needs,
    // is already set by then.
    setCount(0);
}

void SidebarTrashButton::setCount(int count, const std::optional<QString> &error)
{
    m_count = count;
    m_countError = error;
    // A count that could not be read must not look like an empty trash.
    setAccessibleName(error ? u"Papierkorb, Anzahl nicht lesbar"_s : accessibilityText(count));
    const QString help = helpText(m_hasServer);
    Accessibility::setToolTip(*this, error ? help + u"\n"_s + *error : help);
    // The badge may have appeared, vanished or changed its width, so the layout has to ask for the
    // size again.
    updateGeometry();
    update();
}

QString SidebarTrashButton::badgeText() const
{
    // An error wins over the count: setCount(5, error) shows the question mark, not 5. Without an
    // error, zero or less gives no badge.
    if (m_countError)
        return u"?"_s;
    return m_count > 0 ? QString::number(m_count) : QString();
}

QString SidebarTrashButton::accessibilityText(int count)
{
    if (count == 1)
        return u"Papierkorb, 1 gelöschter Eintrag"_s;
    if (count == 0)
        return u"Papierkorb, leer"_s;
    return u"Papierkorb, "_s + QString::number(count) + u" gelöschte Einträge"_s;
}

QString SidebarTrashButton::helpText(bool hasServer)
{
    return u"Gelöschte Kunden, Tiere und Besuche – "_s + TrashTexts::restorable(hasServer);
}

QFont SidebarTrashButton::badgeFont() const
{
    return TextStyle::font(font(), TextStyle::Caption, QFont::DemiBold);
}

QSize SidebarTrashButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 2 * trashButtonPaddingX + trashButtonIconWidth + trashButtonSpacing
        + metrics.horizontalAdvance(text());
    if (!badgeText().isEmpty()) {
        // The extra 4 is the gap paintEvent() keeps between title and capsule; change both
        // together.
        width += trashButtonSpacing + 4 + 2 * trashButtonBadgePaddingX
            + QFontMetrics(badgeFont()).horizontalAdvance(badgeText());
    }
    // The taller of text and icon counts: with a font height of 16 the icon's 20 wins, and the
    // padding makes it 30.
    return {width, std::max(metrics.height(), trashButtonIconWidth) + 2 * trashButtonPaddingY};
}

QSize SidebarTrashButton::minimumSizeHint() const
{
    // Only the icon and its padding are guaranteed, 2 * 8 + 20 = 36 wide; the title is elided when
    // it gets narrower.
    return {2 * trashButtonPaddingX + trashButtonIconWidth, sizeHint().height()};
}

void SidebarTrashButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = this->palette();
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    painter.setPen(Qt::NoPen);
    // The selected look comes before hover and press, so a selected button does not change under
    // the pointer.
    if (isChecked()) {
        painter.setBrush(trashButtonFill(palette, 0.12));
        painter.drawRoundedRect(shape, 6, 6);
    } else if (underMouse() || isDown()) {
        painter.setBrush(trashButtonFill(palette, isDown() ? 0.12 : 0.06));
        painter.drawRoundedRect(shape, 6, 6);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.color(QPalette::Highlight), 1.5));
        // The inset is half the pen's width of 1.5, so the ring stays within the shape and is not
        // cut at the widget's edge.
        painter.drawRoundedRect(shape.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }

    const QRect content = rect().adjusted(trashButtonPaddingX, trashButtonPaddingY,
                                          -trashButtonPaddingX, -trashButtonPaddingY);
    // An inactive window shows its accents dimmed, as the platform's sidebars do.
    const QColor iconColor = isActiveWindow() ? Brand::accent() : SystemColor::secondary(palette);
    // QRect::center() rounds down for even heights, which the + 1 makes up for. In a button 30
    // high the content runs from 5 to 24 with its centre at 14, so the icon starts at 14 - 10 + 1
    // = 5 and fills it exactly.
    const QRect iconRect(content.left(), content.center().y() - trashButtonIconWidth / 2 + 1,
                         trashButtonIconWidth, trashButtonIconWidth);
    SymbolIcon::icon(u"trash", iconColor).paint(&painter, iconRect.adjusted(1, 1, -1, -1));

    QRect textRect = content.adjusted(trashButtonIconWidth + trashButtonSpacing, 0, 0, 0);
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        const QFont font = badgeFont();
        const QFontMetrics metrics(font);
        const int height = metrics.height() + 2 * trashButtonBadgePaddingY;
        // Never narrower than high, so with the radius of half the height a single digit sits in a
        // circle.
        const int width = std::max(height, metrics.horizontalAdvance(badge)
                                               + 2 * trashButtonBadgePaddingX);
        // right() is the last pixel inside the rectangle, hence the + 1: with a right edge of 191
        // and a width of 20 the capsule covers 172 to 191.
        const QRect capsule(content.right() - width + 1, content.center().y() - height / 2 + 1,
                            width, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(trashButtonFill(palette, 0.10));
        painter.drawRoundedRect(capsule, height / 2.0, height / 2.0);
        painter.setFont(font);
        painter.setPen(m_countError ? SystemColor::warningText(palette)
                                    : SystemColor::secondary(palette));
        painter.drawText(capsule, Qt::AlignCenter, badge);
        // The title ends before the capsule, so a long one is elided instead of running beneath
        // the count.
        textRect.setRight(capsule.left() - 4);
    }

    painter.setFont(font());
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

void SidebarTrashButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click at once on the press; other keys, such as Space, are left to the base
    // class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The base class calls this on a click, and its own version would toggle a checkable button.
void SidebarTrashButton::nextCheckState()
{
    // The host marks the button when the trash page is shown; a click alone changes nothing.
}

void SidebarTrashButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The icon's colour depends on whether the window is active, so it has to be drawn again.
    if (event->type() == QEvent::ActivationChange)
        update();
}

#include "moc_SidebarTrashButton.cpp"

/*
 * Arranges a leading and a trailing item beside each other or stacked, depending on the width at
 * hand. fitsBeside() makes that choice for both heightForWidth() and setGeometry(), so the height
 * reported to the parent belongs to the arrangement then applied. A trailing item that reports
 * itself empty, as a hidden widget's does, counts as absent for sizes and placement, though
 * count() and itemAt() still include it. Items past the second are kept but not placed.
 */
#include "features/intake/IntakeRowLayout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

int intakeRowItemHeight(const QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

IntakeRowLayout::IntakeRowLayout(QWidget *leading, QWidget *trailing, Spacing spacing, QWidget *parent)
    : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins({});
    addWidget(leading);
    if (trailing)
        addWidget(trailing);
}

IntakeRowLayout::~IntakeRowLayout()
{
    // The layout owns its items but not the widgets in them, which belong to their parent widget.
    qDeleteAll(m_items);
}

QLayoutItem *IntakeRowLayout::leading() const
{
    // value() gives null for a missing index, which covers a layout emptied through takeAt().
    return m_items.value(0);
}

QLayoutItem *IntakeRowLayout::trailing() const
{
    QLayoutItem *item = m_items.value(1);
    return item && !item->isEmpty() ? item : nullptr;
}

bool IntakeRowLayout::fitsBeside(int width) const
{
    const QLayoutItem *end = trailing();
    if (!leading() || !end)
        return true;
    // Compares natural widths: 200 and 90 with 8 between them need 298, so a width of 300 puts
    // them side by side and 290 stacks them.
    return leading()->sizeHint().width() + m_spacing.beside + end->sizeHint().width() <= width;
}

void IntakeRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int IntakeRowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *IntakeRowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

// Ownership passes to the caller; an index out of range gives null. Taking index 0 moves the
// trailing item up into the leading place.
QLayoutItem *IntakeRowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations IntakeRowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool IntakeRowLayout::hasHeightForWidth() const
{
    return true;
}

int IntakeRowLayout::heightForWidth(int width) const
{
    const QLayoutItem *lead = leading();
    if (!lead)
        return 0;
    const QLayoutItem *end = trailing();
    if (!end)
        return intakeRowItemHeight(lead, width);
    if (fitsBeside(width)) {
        const int leadWidth = width - m_spacing.beside - end->sizeHint().width();
        return std::max(intakeRowItemHeight(lead, leadWidth), end->sizeHint().height());
    }
    return intakeRowItemHeight(lead, width) + m_spacing.below
        + intakeRowItemHeight(end, width - m_spacing.indent);
}

QSize IntakeRowLayout::sizeHint() const
{
    const QLayoutItem *lead = leading();
    if (!lead)
        return {};
    const QSize leadSize = lead->sizeHint();
    const QLayoutItem *end = trailing();
    if (!end)
        return leadSize;
    const QSize endSize = end->sizeHint();
    return {leadSize.width() + m_spacing.beside + endSize.width(), std::max(leadSize.height(), endSize.height())};
}

// Lets the parent shrink the row below the side-by-side width that sizeHint() asks for;
// heightForWidth() then reports the stacked height.
QSize IntakeRowLayout::minimumSize() const
{
    const QLayoutItem *lead = leading();
    if (!lead)
        return {};
    const QSize leadSize = lead->minimumSize();
    const QLayoutItem *end = trailing();
    if (!end)
        return leadSize;
    // Stacked is the narrowest arrangement.
    const QSize endSize = end->minimumSize();
    return {std::max(leadSize.width(), m_spacing.indent + endSize.width()),
            leadSize.height() + m_spacing.below + endSize.height()};
}

void IntakeRowLayout::setGeometry(const QRect &rect)
{
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    QLayoutItem *lead = leading();
    if (!lead)
        return;
    QLayoutItem *end = trailing();
    if (!end) {
        lead->setGeometry(rect);
        return;
    }
    const QSize endSize = end->sizeHint();
    if (fitsBeside(rect.width())) {
        const int endWidth = std::min(endSize.width(), rect.width());
        // With trailingAtEnd the leading item takes all that is left: a width of 300, a trailing
        // 90 and 8 between give it 202, and the trailing item starts at 210. Otherwise it keeps
        // its natural width, so 150 puts the trailing item at 158.
        const int leadWidth = m_spacing.trailingAtEnd ? rect.width() - m_spacing.beside - endWidth
                                                      : std::min(lead->sizeHint().width(),
                                                                 rect.width() - m_spacing.beside - endWidth);
        const int leadHeight = intakeRowItemHeight(lead, leadWidth);
        lead->setGeometry(QRect(rect.left(), rect.top() + (rect.height() - leadHeight) / 2, leadWidth, leadHeight));
        const int endLeft = m_spacing.trailingAtEnd ? rect.right() + 1 - endWidth
                                                    : rect.left() + leadWidth + m_spacing.beside;
        end->setGeometry(QRect(endLeft, rect.top() + (rect.height() - endSize.height()) / 2, endWidth,
                               endSize.height()));
        return;
    }
    const int leadHeight = intakeRowItemHeight(lead, rect.width());
    lead->setGeometry(QRect(rect.left(), rect.top(), rect.width(), leadHeight));
    // Stacked, the trailing item keeps its natural width unless the indented line is shorter.
    const int endWidth = std::min(endSize.width(), rect.width() - m_spacing.indent);
    end->setGeometry(QRect(rect.left() + m_spacing.indent, rect.top() + leadHeight + m_spacing.below,
                           endWidth, intakeRowItemHeight(end, endWidth)));
}

#include "moc_IntakeRowLayout.cpp"

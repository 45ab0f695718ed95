/*
 * Limits the measured content height to a range of lines, with twice the inset added.
 */
#include "features/shared/text/NoteEditorHeight.h"

#include <algorithm>
#include <cmath>

NoteEditorHeight::NoteEditorHeight(int minLines, int maxLines, qreal lineHeight, qreal inset)
    : m_minLines(minLines)
    , m_maxLines(std::max(minLines, maxLines))
    , m_lineHeight(lineHeight)
    , m_inset(inset)
{
}

qreal NoteEditorHeight::height() const
{
    const qreal insets = 2 * m_inset;
    const qreal smallest = m_minLines * m_lineHeight + insets;
    const qreal largest = m_maxLines * m_lineHeight + insets;
    // With 3 to 6 lines of 20 and an inset of 5 the range is 70 to 130, so content of 90 gives
    // 100.
    return std::min(largest, std::max(smallest, m_contentHeight + insets));
}

bool NoteEditorHeight::takeMeasurement(qreal measured)
{
    // A difference of up to 0.5 is not stored, so small steps add up against the last accepted
    // value.
    if (std::abs(measured - m_contentHeight) <= 0.5)
        return false;
    m_contentHeight = measured;
    return true;
}

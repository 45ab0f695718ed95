#pragma once

#include <QtCore/QtGlobal>

/**
 * The height of a note editor: at least its fewest lines, growing with the laid-out text up to
 * its most lines, then scrolling. Heights in points: lines times the line height plus the
 * vertical inset above and below.
 */
class NoteEditorHeight
{
public:
    NoteEditorHeight(int minLines, int maxLines, qreal lineHeight = 17, qreal inset = 6);

    qreal height() const;
    qreal contentHeight() const { return m_contentHeight; }
    /** Takes the laid-out text's height; a change of half a point or less is ignored. */
    bool takeMeasurement(qreal measured);

private:
    int m_minLines;
    int m_maxLines;
    qreal m_lineHeight;
    qreal m_inset;
    qreal m_contentHeight = 0;
};

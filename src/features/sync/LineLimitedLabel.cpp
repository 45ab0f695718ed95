/*
 * A label that breaks and elides its own text instead of leaving that to QLabel. The uncut text is
 * kept apart from the displayed one, and every new text, size or font computes the displayed lines
 * afresh from it, so a label that grows wider regains words it had cut. The height calculation
 * uses the same breaking function.
 */
#include "features/sync/LineLimitedLabel.h"

#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

#include <algorithm>

using namespace Qt::StringLiterals;

// The lower bound of 1 matters to limited(), which compares the line count with maximumLines - 1.
// QLabel's own wrapping is off because the text already carries its line breaks, and the ignored
// horizontal hint stops those lines from influencing the width they were made for.
LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget *parent)
    : QLabel(parent), m_maximumLines(std::max(1, maximumLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void LineLimitedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    relayout();
    updateGeometry();
}

QString LineLimitedLabel::limited(const QString &text, const QFont &font, int width, int maximumLines)
{
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maximumLines 2 the first line is added whole; at the second the list size is 1, so
        // the entire rest is elided into it and the loop ends.
        if (lines.size() == maximumLines - 1) {
            // Everything left goes on the last line, cut where it no longer fits.
            lines.append(metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(u'\n');
}

// Lines are the breaks plus one, so an empty text still takes the height of one line.
int LineLimitedLabel::heightForWidth(int width) const
{
    const int lineCount = int(limited(m_fullText, font(), width, m_maximumLines).count(u'\n')) + 1;
    const QMargins margins = contentsMargins();
    return lineCount * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void LineLimitedLabel::relayout()
{
    setText(limited(m_fullText, font(), contentsRect().width(), m_maximumLines));
}

#include "moc_LineLimitedLabel.cpp"

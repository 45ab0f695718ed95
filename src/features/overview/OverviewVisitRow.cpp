/*
 * Paints one visit as a single line: the date at the left, the amount at the right and pet, breed
 * and owner in between. The middle texts are drawn one after the other, each starting where the
 * one before ended, and the first that has to be cut ends the line. Size hints and painting share
 * the same column widths and spacings, so a change to one part has to be carried into the other.
 * Clicks and menu requests leave as signals; the row opens nothing itself.
 */
#include "features/overview/OverviewVisitRow.h"

#include "features/overview/OverviewModel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/widgets/FocusMark.h"
#include "features/visits/MoneyCell.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int overviewRowPadding = 4;
constexpr int overviewRowSpacing = 8;
// The least of the line between date and amount: a short name and its ellipsis.
constexpr int overviewRowLeastLine = 60;

// Draws as much of the text as fits from `left`; answers where the next text starts, or -1 when it was cut.
int drawOverviewRun(QPainter &painter, const QFont &font, const QColor &color, const QString &text,
                    int left, int right, const QRect &line)
{
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, right - left);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(left, line.top(), right - left, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // An unchanged text has fitted: one 40 wide, drawn from 100, answers 140. A shortened one
    // answers -1, so nothing is drawn behind its ellipsis.
    return shown == text ? left + metrics.horizontalAdvance(text) : -1;
}

} // namespace

OverviewVisitRow::OverviewVisitRow(const VisitRowModel &row, QWidget *parent)
    : QAbstractButton(parent), m_row(row), m_breed(OverviewModel::trimmedBreed(row))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row must have a date, which is dereferenced here and in paintEvent without a check. As
    // the texts are only painted, this name is what a screen reader gets.
    setAccessibleName(m_row.date->germanDisplay() + u", "_s + lineText() + u", "_s
                      + MoneyCell(m_row.amountCents).accessibleText());
}

QString OverviewVisitRow::lineText() const
{
    QString text = m_row.petName;
    // Without a breed its separator is left out too, giving "Bello · Anna Muster".
    if (!m_breed.isEmpty())
        text += u" · "_s + m_breed;
    return text + u" · "_s + m_row.ownerName;
}

int OverviewVisitRow::dateWidth() const
{
    // A sample width plus 8 pixels of air, but at least 84: a sample of 70 gives 84, one of 90
    // gives 98.
    return std::max(84, fontMetrics().horizontalAdvance(u"00.00.0000"_s) + 8);
}

int OverviewVisitRow::amountWidth() const
{
    return std::max(80, fontMetrics().horizontalAdvance(u"00.000,00 €"_s) + 8);
}

QSize OverviewVisitRow::sizeHint() const
{
    return {dateWidth() + amountWidth() + 160 + 2 * overviewRowSpacing + 2 * overviewRowPadding,
            fontMetrics().height() + 2 * overviewRowPadding};
}

QSize OverviewVisitRow::minimumSizeHint() const
{
    // With the least column widths this is 84 + 80 + 60 + 16 + 8 = 248, where sizeHint gives 348.
    return {dateWidth() + amountWidth() + overviewRowLeastLine + 2 * overviewRowSpacing + 2 * overviewRowPadding,
            sizeHint().height()};
}

void OverviewVisitRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area =
        rect().adjusted(overviewRowPadding, overviewRowPadding, -overviewRowPadding, -overviewRowPadding);
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = SystemColor::secondary(palette());
    // Filled before the texts so that they lie on top of it; a pressed row gets twice the opacity
    // of a hovered one.
    if (underMouse() || isDown()) {
        QColor hover = palette().color(QPalette::Highlight);
        hover.setAlpha(isDown() ? 60 : 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(rect(), 4, 4);
    }
    if (hasFocus())
        FocusMark::paint(painter, rect(), palette());

    painter.setFont(font());
    painter.setPen(primary);
    painter.drawText(QRect(area.left(), area.top(), dateWidth(), area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_row.date->germanDisplay());

    const int right = area.right() - amountWidth() - overviewRowSpacing;
    int left = area.left() + dateWidth() + overviewRowSpacing;
    QFont medium = font();
    medium.setWeight(QFont::Medium);
    left = drawOverviewRun(painter, medium, primary, m_row.petName, left, right, area);
    if (left >= 0 && !m_breed.isEmpty())
        left = drawOverviewRun(painter, font(), primary, u" · "_s + m_breed, left, right, area);
    if (left >= 0)
        drawOverviewRun(painter, font(), secondary, u" · "_s + m_row.ownerName, left, right, area);

    // QRect::right() is the last pixel inside, hence the + 1: with a right edge of 395 and a width
    // of 80 the cell runs from 316 to 395.
    MoneyCell(m_row.amountCents)
        .paint(painter, QRect(area.right() - amountWidth() + 1, area.top(), amountWidth(), area.height()), font(),
               primary, secondary, layoutDirection());
}

void OverviewVisitRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Emits clicked just as the mouse does, so the page needs a single connection for both.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OverviewVisitRow::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
    // Accepted, so the event does not travel on to the parent widgets.
    event->accept();
}

void OverviewVisitRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The hover fill depends on underMouse(), so entering and leaving each ask for a repaint.
    update();
}

void OverviewVisitRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

#include "moc_OverviewVisitRow.cpp"

/*
 * Builds a small capsule from a label and a button and paints its background beneath them. A click
 * on the button only emits removeRequested, so whoever owns the chip has to drop the condition and
 * the chip. The title is kept in two forms: unchanged for title() and the accessible names, on one
 * line for the label.
 */
#include "features/lists/FilterChip.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

FilterChip::FilterChip(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_remove(new QToolButton(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without this the label could take a title that looks like markup for rich text.
    m_title->setTextFormat(Qt::PlainText);
    QFont caption = m_title->font();
    // 13 points become 11, and other sizes shrink in the same proportion.
    caption.setPointSizeF(caption.pointSizeF() * 11.0 / 13.0);
    m_title->setFont(caption);

    const int side = QFontMetrics(caption).height();
    m_remove->setAutoRaise(true);
    m_remove->setIcon(SymbolIcon::icon(u"xmark.circle.fill"));
    m_remove->setIconSize(QSize(side, side));
    m_remove->setToolTip(u"Diese Bedingung entfernen"_s);
    m_remove->setCursor(Qt::ArrowCursor);
    m_remove->setStyleSheet(u"QToolButton { border: none; padding: 0; }"_s);
    connect(m_remove, &QToolButton::clicked, this, &FilterChip::removeRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    layout->addWidget(m_remove, 0, Qt::AlignVCenter);
    setTitle(title);
}

void FilterChip::setTitle(const QString &title)
{
    // The label check lets the constructor's call through even for an empty title, which equals
    // the still empty m_text; otherwise the accessible names would stay unset.
    if (title == m_text && !m_title->text().isEmpty())
        return;
    m_text = title;
    // One line: a stored name may hold line breaks.
    QString line = title;
    for (QChar &character : line) {
        if (character == u'\n' || character == u'\r' || character == QChar::LineSeparator
            || character == QChar::ParagraphSeparator) {
            // Replaced one for one, so "\r\n" becomes two spaces.
            character = u' ';
        }
    }
    m_title->setText(line);
    m_remove->setAccessibleName(u"Bedingung "_s + title + u" entfernen"_s);
    setAccessibleName(title);
}

void FilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::mint());
    const QRectF capsule = rect();
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}

#include "moc_FilterChip.cpp"

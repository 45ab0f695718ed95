/*
 * Lays out a symbol, a sentence and a reset button in one row on a cream ground, hidden until
 * setStale(true). A click only runs the callback given at construction and leaves the stale state
 * alone, so the notice stays up until setStale(false) is called.
 */
#include "features/lists/StaleSelectionNotice.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

StaleSelectionNotice::StaleSelectionNotice(std::function<void()> reset, QWidget *parent)
    : QWidget(parent), m_text(new QLabel(text(), this)), m_reset(new QToolButton(this))
{
    const QFont caption = TextStyle::font(font(), TextStyle::Caption);
    auto *symbol = new SymbolLabel(u"info.circle"_s, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(caption);
    // A narrow list wraps the sentence instead of cutting it.
    m_text->setWordWrap(true);
    m_reset->setText(resetTitle());
    m_reset->setAutoRaise(true);
    m_reset->setFont(caption);
    m_reset->setCursor(Qt::PointingHandCursor);
    // The lambda owns the callback for as long as the connection lives. Calling an empty
    // std::function throws, so a notice built without one ignores the click.
    connect(m_reset, &QToolButton::clicked, this, [reset = std::move(reset)] {
        if (reset)
            reset();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    layout->addSpacing(4);
    layout->addWidget(m_reset, 0, Qt::AlignVCenter);
    // An explicit hide keeps the notice out of sight when its parent is shown; without it, the
    // child would appear along with the parent.
    hide();
}

void StaleSelectionNotice::setStale(bool stale)
{
    m_stale = stale;
    setVisible(stale);
}

QString StaleSelectionNotice::text()
{
    return u"Dieser Eintrag entspricht nicht mehr dem Filter."_s;
}

QString StaleSelectionNotice::resetTitle()
{
    return u"Filter zurücksetzen"_s;
}

void StaleSelectionNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Brand::cream());
}

#include "moc_StaleSelectionNotice.cpp"

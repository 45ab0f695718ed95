/*
 * Paints the symbol tile and stacks the title above one of three summary widgets. The plain line
 * exists from the start, while the status line and the view join the same column when first
 * needed. Each setter fills its widget first and then goes through showSummary(), which makes that
 * one visible, updates the accessible description and announces the change.
 */
#include "features/settings/SettingsCardLabel.h"

#include "features/settings/SettingsSummaryView.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/sync/LineLimitedLabel.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

SettingsCardLabel::SettingsCardLabel(const QString &title, const QString &systemImage, QWidget *parent)
    : QWidget(parent), m_title(title), m_systemImage(systemImage)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Room for the tile, which paintEvent draws at the top left; layouts add no spacing
    // beside a spacer, so the gap is part of it.
    row->addSpacing(tileSize + 10);

    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(1);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    m_column->addWidget(titleLabel);
    m_summary = new LineLimitedLabel(summaryLines, this);
    m_summary->setFont(TextStyle::font(font(), TextStyle::Callout));
    // The role, not a colour: it follows a change of appearance.
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_column->addWidget(m_summary);
    row->addLayout(m_column, 1);
    // The tile is painted, so the layout knows nothing of its height; without this minimum a short
    // text could cut it off.
    setMinimumHeight(tileSize);
    // Lets the mouse through to whatever the label sits on, so the card around it gets the clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_title);
}

// The status line needs no null check because Shown::Status is set only after it was created. The
// view does: its QPointer turns null when the view is destroyed elsewhere, and the summary then
// reads as empty.
QString SettingsCardLabel::summaryText() const
{
    switch (m_shown) {
    case Shown::Status:
        return m_status->text();
    case Shown::View:
        return m_view ? m_view->summaryText() : QString();
    case Shown::Text:
        break;
    }
    return m_summary->fullText();
}

StatusLine *SettingsCardLabel::statusLine() const
{
    return m_shown == Shown::Status ? m_status : nullptr;
}

QString SettingsCardLabel::shownSummaryText() const
{
    return m_shown == Shown::Text ? m_summary->text() : QString();
}

void SettingsCardLabel::setSummary(const QString &text)
{
    // The text must be in place before showSummary(), which reads it back for the accessible
    // description.
    m_summary->setFullText(text);
    showSummary(Shown::Text);
}

void SettingsCardLabel::setSummary(const QString &text, const QString &symbolName, StatusTone tone)
{
    // The status line is created once and reused; later calls only change its content, and
    // switching to another kind of summary merely hides it.
    if (!m_status) {
        m_status = new StatusLine(text, symbolName, tone, this);
        m_status->setFont(TextStyle::font(font(), TextStyle::Callout));
        m_column->addWidget(m_status);
    }
    m_status->setStatus(text, symbolName, tone);
    showSummary(Shown::Status);
}

void SettingsCardLabel::setSummary(const SettingsSummary &summary)
{
    // The tone alone decides the form: without one the summary is plain text and its symbol is
    // ignored.
    if (summary.tone)
        setSummary(summary.text, summary.symbol, *summary.tone);
    else
        setSummary(summary.text);
}

void SettingsCardLabel::setSummaryView(SettingsSummaryView *view)
{
    // A replaced view is deleted only once control returns to the event loop, so it may be
    // replaced from within its own signal. Until then it can still emit.
    if (m_view && m_view != view)
        m_view->deleteLater();
    m_view = view;
    view->setParent(this);
    view->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_column->addWidget(view);
    // The comparison drops signals from a view that has been replaced but not yet deleted.
    connect(view, &SettingsSummaryView::summaryChanged, this, [this, view] {
        if (view != m_view)
            return;
        setAccessibleDescription(summaryText());
        Q_EMIT summaryChanged();
    });
    showSummary(Shown::View);
}

// m_shown has to be set first because summaryText() chooses its source by it. Hidden widgets take
// no room in the column, so the unused kinds leave no gap. The signal is sent even when the text
// is the same as before.
void SettingsCardLabel::showSummary(Shown shown)
{
    m_shown = shown;
    m_summary->setVisible(shown == Shown::Text);
    if (m_status)
        m_status->setVisible(shown == Shown::Status);
    if (m_view)
        m_view->setVisible(shown == Shown::View);
    setAccessibleDescription(summaryText());
    Q_EMIT summaryChanged();
}

void SettingsCardLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, tileSize, tileSize);
    QPainterPath shape;
    shape.addRoundedRect(tile, tileRadius, tileRadius);
    painter.fillPath(shape, Brand::petrol());
    const int symbol = 16;
    // Centres the symbol: (28 - 16) / 2 leaves 6 pixels on each side of the tile.
    const QRect symbolRect((tileSize - symbol) / 2, (tileSize - symbol) / 2, symbol, symbol);
    SymbolIcon::icon(m_systemImage, Qt::white).paint(&painter, symbolRect);
}

#include "moc_SettingsCardLabel.cpp"

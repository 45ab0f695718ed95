/*
 * Shows how current the shop figures on this device are, as a symbol beside one to three lines of
 * text. The static lines and symbolName derive both from an optional sync status, and refresh puts
 * them into the child widgets, at construction and then at each changed signal of the source.
 * Colours take a separate path through applyColors, at construction and when the palette changes.
 */
#include "features/shop/ShopFreshnessNote.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

ShopFreshnessNote::ShopFreshnessNote(SyncStatusSource &source, QWidget *parent)
    : QWidget(parent), m_source(&source), m_symbol(new SymbolLabel(this)),
      m_lines(new QLabel(this))
{
    m_lines->setTextFormat(Qt::PlainText);
    m_lines->setWordWrap(true);
    m_lines->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_lines->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(6);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_lines, 1);
    applyColors();
    connect(&source, &SyncStatusSource::changed, this, &ShopFreshnessNote::refresh);
    refresh();
}

QStringList ShopFreshnessNote::lines(const std::optional<SyncStatusSnapshot> &status)
{
    // No status gives a single line saying that the data is stored only locally.
    if (!status)
        return {u"Stand dieses Geräts (nur lokal gespeichert)."_s};
    QStringList lines{u"Stand dieses Geräts – letzter Abgleich: "_s
                      + (status->lastCompletedSyncAt
                             ? TimestampFormatting::display(*status->lastCompletedSyncAt)
                             : u"noch keiner"_s)};
    // Failed changes count as not transferred too, so 0 pending and 1 failed adds this line.
    if (status->pending + status->failed >= 1)
        lines.append(u"Enthält Änderungen dieses Geräts, die noch nicht übertragen sind."_s);
    // Independent of the line above: one conflict or one parked event is enough, and both lines
    // can appear together.
    if (status->conflicts >= 1 || status->parkedEvents >= 1)
        lines.append(u"Abgleich unvollständig – Zahlen des anderen Geräts fehlen eventuell."_s);
    return lines;
}

QString ShopFreshnessNote::symbolName(const std::optional<SyncStatusSnapshot> &status)
{
    return status ? status->phaseSymbol : u"internaldrive"_s;
}

QString ShopFreshnessNote::text() const
{
    return m_lines->text();
}

QString ShopFreshnessNote::shownSymbol() const
{
    return m_symbol->symbolName();
}

void ShopFreshnessNote::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ShopFreshnessNote::refresh()
{
    // A null source is treated like one without a status.
    const std::optional<SyncStatusSnapshot> status = m_source ? m_source->status() : std::nullopt;
    const QStringList shown = lines(status);
    m_symbol->setSymbol(symbolName(status));
    m_lines->setText(shown.join(u'\n'));
    // The same lines for screen readers, joined by spaces instead of line breaks.
    setAccessibleName(shown.join(u' '));
}

void ShopFreshnessNote::applyColors()
{
    const QColor secondary = SystemColor::secondary(palette());
    m_symbol->setColor(secondary);
    QPalette dimmed = m_lines->palette();
    dimmed.setColor(QPalette::WindowText, secondary);
    // Set on the label, not on this widget, whose own palette change would lead back here through
    // changeEvent.
    m_lines->setPalette(dimmed);
}

#include "moc_ShopFreshnessNote.cpp"

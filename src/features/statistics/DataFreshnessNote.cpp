/*
 * Shows a sync status as a symbol and a few lines of text in a rounded, lightly tinted box. The
 * constructor and the source's changed signal both lead to refresh(), which takes one snapshot and
 * derives symbol, text and accessible name from it through the two static functions. Colours
 * follow the palette separately, in paintEvent() and changeEvent().
 */
#include "features/statistics/DataFreshnessNote.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/WrappingLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

using namespace Qt::StringLiterals;

DataFreshnessNote::DataFreshnessNote(SyncStatusSource &source, QWidget *parent)
    : QFrame(parent),
      m_source(&source),
      m_symbol(new SymbolLabel(this)),
      m_lines(new WrappingLabel({}, this))
{
    m_lines->setFont(TextStyle::font(font(), TextStyle::Callout));
    // The member is declared as a QLabel; the cast holds because the constructor always creates a
    // SymbolLabel.
    static_cast<SymbolLabel *>(m_symbol)->setColor(SystemColor::secondary(palette()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_lines, 1);

    connect(&source, &SyncStatusSource::changed, this, &DataFreshnessNote::refresh);
    refresh();
}

// With a status, the phase line and one line about the last full sync are always there, and up to
// two notes follow. A completed sync with 2 pending changes and 1 conflict gives four lines; with
// nothing pending, failed, in conflict or parked it gives two.
QStringList DataFreshnessNote::lines(const std::optional<SyncStatusSnapshot> &status)
{
    if (!status)
        return {u"Berechnet aus den Karten auf diesem Gerät (nur lokal gespeichert)."_s};
    QStringList lines{u"Berechnet aus den lokalen Karten. Abgleich: "_s + status->phaseText};
    if (status->lastCompletedSyncAt)
        lines.append(u"Letzter vollständiger Abgleich: "_s
                     + TimestampFormatting::display(*status->lastCompletedSyncAt));
    else
        lines.append(u"Erster vollständiger Abgleich noch nicht abgeschlossen – die Zahlen sind vorläufig."_s);
    if (status->pending + status->failed > 0)
        lines.append(u"Enthält lokale, noch nicht übertragene Änderungen."_s);
    if (status->conflicts > 0 || status->parkedEvents > 0)
        lines.append(u"Unvollständig: offene Konflikte oder nicht anwendbare Ereignisse – Zahlen nicht "
                     u"vollständig aktuell."_s);
    return lines;
}

QString DataFreshnessNote::symbolName(const std::optional<SyncStatusSnapshot> &status)
{
    return status ? status->phaseSymbol : u"internaldrive"_s;
}

void DataFreshnessNote::refresh()
{
    // The QPointer turns null when the source is destroyed; the note then falls back to the
    // local-only text.
    const std::optional<SyncStatusSnapshot> status = m_source ? m_source->status() : std::nullopt;
    const QStringList shown = lines(status);
    static_cast<SymbolLabel *>(m_symbol)->setSymbol(symbolName(status));
    m_lines->setText(shown.join(u'\n'));
    // The same lines are joined with spaces here, so that the accessible name is one running text.
    setAccessibleName(shown.join(u' '));
}

void DataFreshnessNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill is the text colour at 6 percent opacity, read on every paint, so it suits light and
    // dark palettes without being stored.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, fill);
}

void DataFreshnessNote::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The symbol was given a finished colour, which does not follow the palette by itself and has
    // to be worked out again.
    if (event->type() == QEvent::PaletteChange)
        static_cast<SymbolLabel *>(m_symbol)->setColor(SystemColor::secondary(palette()));
}

#include "moc_DataFreshnessNote.cpp"

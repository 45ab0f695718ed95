/*
 * Shows the state of a booking takeover either as one plain text or as a status line with the last
 * run below it. The engine's changed signal runs update, which reads four values from the engine
 * and passes them to the static content function. The widgets are touched and summaryChanged is
 * emitted only when the result differs from the one held. All choice of wording lies in content,
 * which needs neither an engine nor a widget.
 */
#include "features/settings/BookingTransferSummary.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/sync/BookingHealthStatus.h"
#include "features/sync/LineLimitedLabel.h"
#include "engine/SyncEngine.h"
#include "sync/protocol/BookingHealth.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Only the first character: "kritisch – Löschung …" becomes "Kritisch – Löschung …".
QString bookingSummaryCapitalized(QString text)
{
    if (!text.isEmpty())
        text.replace(0, 1, text.at(0).toUpper());
    return text;
}

LineLimitedLabel *bookingSummarySecondaryLabel(int lines, QWidget *parent)
{
    auto *label = new LineLimitedLabel(lines, parent);
    // The role, not a colour: it follows a change of appearance.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

BookingTransferSummary::BookingTransferSummary(SyncEngine &engine, QWidget *parent)
    : SettingsSummaryView(parent), m_engine(engine)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(2);
    m_text = bookingSummarySecondaryLabel(SettingsCardLabel::summaryLines, this);
    column->addWidget(m_text);
    m_status = new StatusLine(QString(), QString(), StatusTone::Neutral, this);
    column->addWidget(m_status);
    m_lastRun = bookingSummarySecondaryLabel(1, this);
    column->addWidget(m_lastRun);
    connect(&engine, &SyncEngine::changed, this, &BookingTransferSummary::update);
    // Comes after the three labels exist, because update writes to each of them.
    update();
}

BookingTransferSummary::Content BookingTransferSummary::content(std::optional<int> protocolVersion,
                                                                const QSet<QString> &features,
                                                                const std::optional<BookingHealth> &health,
                                                                bool sessionLost)
{
    // Tested before sessionLost: with no protocol version and a lost session, the text says that
    // there was no sync yet, not that the last one failed.
    if (!protocolVersion)
        return {SettingsSummary::plain(u"Zustand unbekannt – noch kein Abgleich in dieser Sitzung"_s), {}};
    if (sessionLost)
        return {SettingsSummary::plain(u"Zustand unbekannt – letzter Abgleich fehlgeschlagen"_s), {}};
    // The feature decides before the report does: a health value given without "bookings" among
    // the features still yields "nicht aktiv".
    if (!features.contains(u"bookings"_s))
        return {SettingsSummary::plain(u"nicht aktiv"_s), {}};
    if (!health)
        return {SettingsSummary::plain(u"auf dem Server nicht eingerichtet"_s), {}};
    const StatusTone tone = BookingHealthStatus::tone(*health);
    // Each part is capitalised on its own before joining, so the labels "x" and "y" give "X · Y".
    const QString state = bookingSummaryCapitalized(BookingHealthStatus::modeLabel(health->mode))
        + u" · "_s + bookingSummaryCapitalized(BookingHealthStatus::levelLabel(health->level));
    // The takeover page reads the same instant the same way.
    const std::optional<QDateTime> lastSuccess = BookingHealthStatus::lastSuccess(*health);
    return {SettingsSummary::status(state, BookingHealthStatus::toneSymbol(tone), tone),
            u"Letzter Lauf: "_s
                + (lastSuccess ? TimestampFormatting::display(*lastSuccess) : u"noch keiner"_s)};
}

QString BookingTransferSummary::summaryText() const
{
    // An empty last run marks the plain case; the text then stays a single line without a trailing
    // break.
    return m_content.lastRun.isEmpty() ? m_content.first.text
                                       : m_content.first.text + u'\n' + m_content.lastRun;
}

void BookingTransferSummary::update()
{
    Content next = content(m_engine.serverProtocolVersion(), m_engine.serverFeatures(),
                           m_engine.bookingHealth(), m_engine.sessionLost());
    if (next == m_content)
        return;
    m_content = std::move(next);
    const bool status = m_content.first.isStatus();
    m_text->setVisible(!status);
    m_status->setVisible(status);
    m_lastRun->setVisible(status);
    // Reading the tone through the optional relies on isStatus() holding only for a summary that
    // has one.
    if (status)
        m_status->setStatus(m_content.first.text, m_content.first.symbol, *m_content.first.tone);
    else
        m_text->setFullText(m_content.first.text);
    // Set in both cases: under a plain text it is empty, which clears the run of an earlier report
    // from the hidden label.
    m_lastRun->setFullText(m_content.lastRun);
    Q_EMIT summaryChanged();
}

#include "moc_BookingTransferSummary.cpp"

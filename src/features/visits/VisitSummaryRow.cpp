/*
 * Builds a small widget that shows one visit as stacked lines: date and status at the top, then
 * the extra text if there is one, then the service. Everything is set in the constructor, and the
 * code here offers no way to change the visit afterwards. The static text functions need no
 * widget, so other code can word a visit in the same way.
 */
#include "features/visits/VisitSummaryRow.h"

#include "domain/values/DisplayText.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/VisitStatusLabel.h"
#include "features/shared/widgets/ElidedLabel.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

VisitSummaryRow::VisitSummaryRow(const std::optional<CalendarDate> &visitDate,
                                 const std::optional<QString> &serviceText,
                                 const VisitStatus &status,
                                 const std::optional<QString> &secondaryText, QWidget *parent)
    : QWidget(parent),
      m_date(new QLabel(dateText(visitDate), this)),
      m_status(new VisitStatusLabel(status, this)),
      m_service(new ElidedLabel(serviceLine(serviceText), this))
{
    // Fixed to plain text, because a QLabel otherwise guesses from the content whether to read it
    // as rich text.
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    // The status is the quieter part of the line.
    m_status->setFont(TextStyle::font(font(), TextStyle::Caption));
    // The status label is made of child widgets, so the quieter colour is given to each text and
    // symbol inside it. Symbols take an explicit colour instead of a palette role.
    for (QLabel *part : m_status->findChildren<QLabel *>())
        part->setForegroundRole(QPalette::PlaceholderText);
    for (SymbolLabel *symbol : m_status->findChildren<SymbolLabel *>())
        symbol->setColor(SystemColor::secondary(palette()));

    auto *head = new QHBoxLayout;
    head->setContentsMargins({});
    head->setSpacing(8);
    head->addWidget(m_date, 0, Qt::AlignBaseline);
    // The stretch takes all spare width, which keeps the date at the start and the status at the
    // end of the line.
    head->addStretch(1);
    head->addWidget(m_status, 0, Qt::AlignBaseline);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    column->addLayout(head);
    // Without the extra text no label is made, so m_secondary stays null and the column has no
    // empty line or additional spacing.
    if (secondaryText) {
        m_secondary = new ElidedLabel(*secondaryText, this);
        m_secondary->setFont(TextStyle::font(font(), TextStyle::Callout));
        column->addWidget(m_secondary);
    }
    m_service->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_service->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_service);

    // The block is read aloud as one name, in the order the lines are shown. The texts come from
    // the full strings rather than from the elided labels, so a narrow block loses nothing when
    // spoken.
    QStringList spoken{m_date->text(), m_status->text()};
    if (secondaryText)
        spoken.append(*secondaryText);
    spoken.append(serviceLine(serviceText));
    setAccessibleName(spoken.join(u", "_s));
}

QString VisitSummaryRow::visitName(const std::optional<CalendarDate> &visitDate)
{
    return visitDate ? u"Besuch vom "_s + visitDate->germanDisplay() : u"Besuch ohne Datum"_s;
}

QString VisitSummaryRow::dateText(const std::optional<CalendarDate> &visitDate)
{
    return visitDate ? visitDate->germanDisplay() : u"Ohne Datum"_s;
}

QString VisitSummaryRow::serviceLine(const std::optional<QString> &serviceText)
{
    if (!serviceText)
        return u"Keine Leistung eingetragen"_s;
    // One line, joined as the visit table joins it.
    return DisplayText::oneLine(*serviceText);
}

#include "moc_VisitSummaryRow.cpp"

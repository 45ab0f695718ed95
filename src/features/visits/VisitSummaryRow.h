#pragma once

#include "base/time/CalendarDate.h"
#include "domain/visits/VisitStatus.h"

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class VisitStatusLabel;

/**
 * One visit in a compact block: the date with its status, an optional extra line, and the
 * service in one line. The pet card lists its visits with it.
 */
class VisitSummaryRow : public QWidget
{
    Q_OBJECT

public:
    VisitSummaryRow(const std::optional<CalendarDate> &visitDate,
                    const std::optional<QString> &serviceText, const VisitStatus &status,
                    const std::optional<QString> &secondaryText = std::nullopt,
                    QWidget *parent = nullptr);

    /** The date as day.month.year, "Ohne Datum" without one. */
    static QString dateText(const std::optional<CalendarDate> &visitDate);
    /** The visit as the user names it: "Besuch vom 03.02.2026", or "Besuch ohne Datum". */
    static QString visitName(const std::optional<CalendarDate> &visitDate);
    /** The service as recorded, also when empty; "Keine Leistung eingetragen" without one. */
    static QString serviceLine(const std::optional<QString> &serviceText);

    QLabel *dateLabel() const { return m_date; }
    VisitStatusLabel *statusLabel() const { return m_status; }
    /** Null without a secondary text. */
    QLabel *secondaryLabel() const { return m_secondary; }
    QLabel *serviceLabel() const { return m_service; }

private:
    QLabel *m_date;
    VisitStatusLabel *m_status;
    QLabel *m_secondary = nullptr;
    QLabel *m_service;
};

#pragma once

#include "features/shared/forms/GermanDateText.h"

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

class InlineNotice;
class QCalendarWidget;
class QLineEdit;
class QToolButton;

/**
 * A day typed the German way (GermanDateText) or picked from a calendar. A possible day is
 * taken as typed at once; an impossible one, a year past 9999 too, is refused with a German
 * line under the field, whose room is kept while there is none, and the day from before the
 * typing holds. Leaving the field shows a
 * taken day in full; a refused text stays as typed, with the line saying which day holds.
 */
class DateField : public QWidget
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);
    ~DateField() override;

    /** The day that holds: the last one typed or picked; invalid before the first. */
    QDate date() const { return m_date; }
    /** Shows the day without telling dateChanged(). */
    void setDate(const QDate &date);

    /** Days after `latest` are refused as lying in the future; for days that cannot be after today. */
    void setLatestDate(const QDate &latest);
    /** The salon's day, which places a two-digit year; without it such a year is refused. */
    void setToday(const QDate &today);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_calendar; }
    /** The calendar the button opened, while it is open; else null. */
    QCalendarWidget *openedCalendar() const;
    /** Why the typed text was not taken; empty while it was. */
    QString problem() const { return m_problemText; }
    /**
     * Without the line under the field, for an owner that shows problemChanged() where a
     * line coming and going moves nothing the user aims at.
     */
    void setProblemBelow(bool below);

Q_SIGNALS:
    /** The user typed or picked another day. */
    void dateChanged(const QDate &date);
    void problemChanged(const QString &problem);

private:
    GermanDateText::Reading read(const QString &text) const;
    void readTyped();
    void finishTyping();
    void openCalendar();
    void take(const QDate &date);
    void showProblem(const QString &problem);

    QLineEdit *m_edit;
    QToolButton *m_calendar;
    InlineNotice *m_problem;
    QString m_problemText;
    bool m_problemBelow = true;
    QDate m_date;
    QDate m_latest;
    QDate m_today;
    /** The day that held when the typing began. */
    QDate m_beforeTyping;
    bool m_typing = false;
};

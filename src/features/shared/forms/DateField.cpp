#include "features/shared/forms/DateField.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/forms/GermanDateText.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString dateFieldFutureProblem(const QString &day)
{
    return u"Der "_s + day + u" liegt in der Zukunft."_s;
}

QString dateFieldHeldDay(const QString &day)
{
    return u" Es gilt weiter der "_s + day + u'.';
}

/** Every wording the line under the field may show, with a day of the widest digits. */
QStringList dateFieldProblemWordings()
{
    const QString day = u"00.00.0000"_s;
    QStringList wordings;
    for (const QString &problem : {GermanDateText::example(), GermanDateText::dotsProblem(),
                                   GermanDateText::yearProblem(), GermanDateText::missingDayProblem(day),
                                   dateFieldFutureProblem(day)})
        wordings.append(problem + dateFieldHeldDay(day));
    return wordings;
}

} // namespace

DateField::DateField(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_calendar(new QToolButton(this)), m_problem(new InlineNotice(InlineNotice::Kind::Warning, this))
{
    m_edit->setPlaceholderText(u"TT.MM.JJJJ"_s);
    // Room for a day and a little more, whatever the font.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(u"00.00.00000"_s) + 16);
    m_calendar->setIcon(SymbolIcon::icon(u"calendar"_s));
    m_calendar->setToolTip(u"Kalender"_s);
    m_calendar->setAccessibleName(u"Kalender öffnen"_s);

    auto *line = new QHBoxLayout;
    line->setContentsMargins({});
    line->setSpacing(4);
    line->addWidget(m_edit);
    line->addWidget(m_calendar);
    line->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(2);
    column->addLayout(line);
    column->addWidget(m_problem);
    // The line coming or going moves nothing under the field that the user is about to click.
    m_problem->reserveRoomFor(dateFieldProblemWordings());
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textEdited, this, &DateField::readTyped);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateField::finishTyping);
    connect(m_calendar, &QToolButton::clicked, this, &DateField::openCalendar);
}

DateField::~DateField()
{
    // Destroyed with the focus in the text, the text loses it afterwards and would finish the
    // typing of a field that is gone.
    m_edit->disconnect(this);
}

void DateField::setDate(const QDate &date)
{
    m_date = date;
    m_typing = false;
    m_edit->setText(date.isValid() ? GermanDateText::format(date) : QString());
    showProblem({});
}

void DateField::setLatestDate(const QDate &latest)
{
    m_latest = latest;
}

void DateField::setToday(const QDate &today)
{
    m_today = today;
}

GermanDateText::Reading DateField::read(const QString &text) const
{
    GermanDateText::Reading reading = GermanDateText::read(text, m_today);
    if (reading.state == GermanDateText::State::Complete && m_latest.isValid() && reading.date > m_latest) {
        reading.state = GermanDateText::State::Impossible;
        reading.problem = dateFieldFutureProblem(GermanDateText::format(reading.date));
    }
    return reading;
}

void DateField::setProblemBelow(bool below)
{
    m_problemBelow = below;
    m_problem->reserveRoomFor(below ? dateFieldProblemWordings() : QStringList());
    m_problem->setText(below ? m_problemText : QString());
}

void DateField::readTyped()
{
    if (!std::exchange(m_typing, true))
        m_beforeTyping = m_date;
    const GermanDateText::Reading reading = read(m_edit->text());
    if (reading.state == GermanDateText::State::Complete) {
        showProblem({});
        take(reading.date);
    } else if (reading.state == GermanDateText::State::Impossible) {
        // Refused at once: a day taken on the way there, as "01.01.1000" on the way to a year
        // 10000, gives way to the day that held before.
        showProblem(reading.problem);
        take(m_beforeTyping);
    } else {
        // Half a day is still being typed.
        showProblem({});
    }
}

void DateField::finishTyping()
{
    const bool typed = std::exchange(m_typing, false);
    const GermanDateText::Reading reading = read(m_edit->text());
    if (reading.state == GermanDateText::State::Complete) {
        // "1.2.26" shows as "01.02.2026": which century was meant is seen at once.
        m_edit->setText(GermanDateText::format(reading.date));
        return;
    }
    // What was typed is not a day. A day taken on the way, as "01.02.20" on the way to
    // "01.02.202", gives way to the one from before.
    if (typed)
        take(m_beforeTyping);
    QString problem = reading.problem.isEmpty() ? GermanDateText::example() : reading.problem;
    if (m_date.isValid())
        problem += dateFieldHeldDay(GermanDateText::format(m_date));
    // A text stays for the user to mend; an emptied field shows the day that holds.
    if (reading.state == GermanDateText::State::Empty && m_date.isValid())
        m_edit->setText(GermanDateText::format(m_date));
    showProblem(problem);
}

void DateField::openCalendar()
{
    // A popup of its own rather than a menu: the calendar keeps the keys, arrows move the day,
    // Page Up and Down the month, Return or a click takes the day, Esc closes and keeps the field's.
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAccessibleName(u"Kalender"_s);
    auto *calendar = new QCalendarWidget(popup);
    calendar->setAccessibleName(u"Datum wählen"_s);
    calendar->setGridVisible(false);
    calendar->setMinimumDate(QDate(1, 1, 1));
    calendar->setMaximumDate(m_latest.isValid() ? m_latest : QDate(9999, 12, 31));
    if (m_date.isValid())
        calendar->setSelectedDate(m_date);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(calendar);
    const auto pick = [this, popup](const QDate &date) {
        m_edit->setText(GermanDateText::format(date));
        m_typing = false;
        showProblem({});
        take(date);
        popup->close();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    popup->move(m_calendar->mapToGlobal(QPoint(0, m_calendar->height())));
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget *DateField::openedCalendar() const
{
    for (QWidget *popup : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (popup->isWindow() && popup->isVisible())
            return popup->findChild<QCalendarWidget *>();
    return nullptr;
}

void DateField::take(const QDate &date)
{
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT dateChanged(date);
}

void DateField::showProblem(const QString &problem)
{
    if (problem == m_problemText)
        return;
    m_problemText = problem;
    if (m_problemBelow)
        m_problem->setText(problem);
    Q_EMIT problemChanged(problem);
}

#include "moc_DateField.cpp"

/*
 * Lets a day be typed or picked from a calendar, and shows a notice when the text is no possible
 * day. GermanDateText reads the text for both the validator and the field. m_date holds the last
 * complete day; typed and picked days reach it through take, which emits dateChanged, while
 * setDate writes it silently.
 */
#include "features/shared/widgets/DateField.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/widgets/GermanDateText.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtGui/QValidator>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** Refuses only what no further typing could mend, such as a fifth digit of the year. */
class DateFieldValidator : public QValidator
{
public:
    DateFieldValidator(std::function<void(const QString &)> refused, QObject *parent)
        : QValidator(parent), m_refused(std::move(refused))
    {
    }

    State validate(QString &input, int &) const override
    {
        // Only the year problem blocks a keystroke. Any other impossible text counts as
        // Intermediate, so the user can still go back and correct it.
        const GermanDateText::Reading reading = GermanDateText::read(input);
        if (reading.state == GermanDateText::State::Impossible
            && reading.problem == GermanDateText::yearProblem()) {
            // QLineEdit drops an Invalid edit without emitting textEdited, so readTyped does not
            // run for it; this callback is what shows the reason.
            m_refused(reading.problem);
            return Invalid;
        }
        return reading.state == GermanDateText::State::Complete ? Acceptable : Intermediate;
    }

private:
    std::function<void(const QString &)> m_refused;
};

} // namespace

DateField::DateField(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_calendar(new QToolButton(this)), m_problem(new InlineNotice(InlineNotice::Kind::Warning, this))
{
    m_edit->setPlaceholderText(u"TT.MM.JJJJ"_s);
    m_edit->setValidator(new DateFieldValidator([this](const QString &problem) { showProblem(problem); }, m_edit));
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
    // Focus given to the field lands in the line edit; Accessibility::nameByTitle follows the same
    // proxy to find the control to name.
    setFocusProxy(m_edit);

    // textEdited comes from the user's edits only, not from setText, so setting the text in code
    // does not run readTyped.
    connect(m_edit, &QLineEdit::textEdited, this, &DateField::readTyped);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateField::finishTyping);
    connect(m_calendar, &QToolButton::clicked, this, &DateField::openCalendar);
}

// An invalid date empties the field. No dateChanged is emitted, so a caller can load a value
// without it coming back as a user's change.
void DateField::setDate(const QDate &date)
{
    m_date = date;
    m_edit->setText(date.isValid() ? GermanDateText::format(date) : QString());
    showProblem({});
}

QString DateField::problem() const
{
    return m_problem->text();
}

void DateField::readTyped()
{
    const GermanDateText::Reading reading = GermanDateText::read(m_edit->text());
    if (reading.state == GermanDateText::State::Complete) {
        // Cleared before take, so the old notice is already gone when slots of dateChanged run.
        showProblem({});
        take(reading.date);
    } else {
        // Half a day is still being typed; only an impossible one is said at once.
        showProblem(reading.state == GermanDateText::State::Impossible ? reading.problem : QString());
    }
}

void DateField::finishTyping()
{
    const GermanDateText::Reading reading = GermanDateText::read(m_edit->text());
    if (reading.state == GermanDateText::State::Complete)
        return;
    // What was typed is not a day: the field shows again the one that holds, and says so.
    QString problem = reading.problem.isEmpty() ? GermanDateText::example() : reading.problem;
    // The notice names the day that still holds, because the rejected text is replaced below;
    // m_date itself is not changed here.
    if (m_date.isValid())
        problem += u" Es gilt weiter der "_s + GermanDateText::format(m_date) + u'.';
    m_edit->setText(m_date.isValid() ? GermanDateText::format(m_date) : QString());
    showProblem(problem);
}

void DateField::openCalendar()
{
    // A new menu is made for each opening and deletes itself on closing. It must live on the heap,
    // since popup returns at once while the menu is still open.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendar = new QCalendarWidget(menu);
    calendar->setGridVisible(false);
    // Limits the choice to years 1 to 9999, which fit the four year digits of the placeholder.
    calendar->setMinimumDate(QDate(1, 1, 1));
    calendar->setMaximumDate(QDate(9999, 12, 31));
    if (m_date.isValid())
        calendar->setSelectedDate(m_date);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    // setText does not trigger readTyped, so the picked day is passed to take explicitly. Text and
    // notice are updated first, so slots of dateChanged find the field already showing the new
    // day.
    connect(calendar, &QCalendarWidget::clicked, this, [this, menu](const QDate &date) {
        m_edit->setText(GermanDateText::format(date));
        showProblem({});
        take(date);
        menu->close();
    });
    menu->popup(m_calendar->mapToGlobal(QPoint(0, m_calendar->height())));
}

void DateField::take(const QDate &date)
{
    // Typing or picking the day that already holds emits nothing. m_date is set before the signal,
    // so a slot that causes the same day to be taken again does not start a loop.
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT dateChanged(date);
}

void DateField::showProblem(const QString &problem)
{
    m_problem->setText(problem);
}

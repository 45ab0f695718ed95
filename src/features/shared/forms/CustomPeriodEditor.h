#pragma once

#include "features/shared/forms/CustomPeriodDays.h"

#include <QtWidgets/QFrame>

struct PeriodSelection;
class DateField;
class InlineNotice;
class QPushButton;

/**
 * "Eigener Zeitraum": two days "Von" and "Bis" applied as a custom period with "Übernehmen" or
 * Return. It shows as a popup and never closes itself; closing it without applying changes
 * nothing. A refused day's warning shows under the button, so that it moves nothing the user
 * aims at next.
 */
class CustomPeriodEditor : public QFrame
{
    Q_OBJECT

public:
    explicit CustomPeriodEditor(QWidget *parent = nullptr);

    /** Starts the two pickers anew; call it each time before the editor is shown. */
    void setPeriod(const PeriodSelection &period, CalendarDate today);
    CustomPeriodDays days() const;
    void setDays(const CustomPeriodDays &days);

    /** Opens below `anchor`, kept on the anchor's screen. */
    void popup(QWidget *anchor);
    /** Emits applied with the two days as picked, with no check of their order. */
    void apply();

    DateField *fromEdit() const { return m_from; }
    DateField *toEdit() const { return m_to; }
    QPushButton *applyButton() const { return m_apply; }
    InlineNotice *problemNotice() const { return m_problems; }

Q_SIGNALS:
    void applied(const PeriodSelection &period);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showProblems();
    void fitHeight();

    DateField *m_from;
    DateField *m_to;
    QPushButton *m_apply;
    InlineNotice *m_problems;
};

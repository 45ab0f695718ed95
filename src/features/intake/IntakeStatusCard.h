#pragma once

#include "features/intake/IntakeNextStep.h"

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class IntakeActionButton;
class QPalette;

/**
 * The next step of a booking at the top of the intake card: symbol and title, the reason, a
 * refusal of the last decision, the detail, what is still open, what else to check, and one
 * button per action, on a tinted surface with an accent bar along its leading edge.
 */
class IntakeStatusCard : public QWidget
{
    Q_OBJECT

public:
    using PerformAction = std::function<void(const IntakeNextStep::Action &)>;

    /** disabled: every button shows but does nothing, while a decision is on its way. */
    IntakeStatusCard(const IntakeNextStep &step, bool disabled, PerformAction perform,
                     QWidget *parent = nullptr);

    struct Button
    {
        QString title;
        QString symbolName;
        bool prominent = false;
        IntakeNextStep::Action action;

        friend bool operator==(const Button &, const Button &) = default;
    };

    /** One button per action, in order; the first is prominent unless it dismisses. */
    static QList<Button> buttons(const IntakeNextStep &step);
    /** Petrol for a visit to complete, else the tone's colour. */
    static QColor accentColor(const IntakeNextStep &step, const QPalette &palette);
    static QColor surfaceColor(const IntakeNextStep &step, const QPalette &palette);

    const IntakeNextStep &step() const { return m_step; }
    const QList<IntakeActionButton *> &actionButtons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IntakeNextStep m_step;
    QList<IntakeActionButton *> m_buttons;
};

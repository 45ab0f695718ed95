#pragma once

#include <QtWidgets/QPushButton>

/** A button of the intake card: a title with an optional symbol, prominent in the brand's fill. */
class IntakeActionButton : public QPushButton
{
    Q_OBJECT

public:
    IntakeActionButton(const QString &title, const QString &systemImage, bool prominent,
                       QWidget *parent = nullptr);

    bool isProminent() const { return m_prominent; }

private:
    bool m_prominent;
};

#pragma once

#include <QtWidgets/QWidget>

class QPushButton;

/** The bar above a pushed card: "Zurück" at its leading edge, also on Ctrl+[. */
class CardBackBar : public QWidget
{
    Q_OBJECT

public:
    explicit CardBackBar(QWidget *parent = nullptr);

    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    void backRequested();

private:
    QPushButton *m_button;
};

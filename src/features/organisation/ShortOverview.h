#pragma once

#include <QtWidgets/QWidget>

struct CardSummary;

/** The box "Kurzüberblick" with four figures of a client's or pet's visits. */
class ShortOverview : public QWidget
{
    Q_OBJECT

public:
    explicit ShortOverview(const CardSummary &summary, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

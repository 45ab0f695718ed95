#pragma once

#include <QtWidgets/QWidget>

struct LegacyFactItem;
class QLabel;
class StatusBadge;

/** A weight already taken over or refused: pet and visit, the badge, the weight and its texts. */
class LegacyBackfillDoneRow : public QWidget
{
    Q_OBJECT

public:
    explicit LegacyBackfillDoneRow(const LegacyFactItem &item, QWidget *parent = nullptr);

    StatusBadge *badge() const { return m_badge; }
    QLabel *weightLabel() const { return m_weight; }

private:
    StatusBadge *m_badge = nullptr;
    QLabel *m_weight;
};

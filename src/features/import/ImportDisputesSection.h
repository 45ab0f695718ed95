#pragma once

#include "features/shared/widgets/FormSection.h"

class DisputeRow;
class QLabel;
class QVBoxLayout;
struct ImportPlan;

/** The section "Zu entscheiden (N)": one row per dispute of the plan, in plan order. */
class ImportDisputesSection : public FormSection
{
    Q_OBJECT

public:
    explicit ImportDisputesSection(QWidget *parent = nullptr);

    /** The same disputes keep their rows, so a focused picker keeps its focus. */
    void setPlan(const ImportPlan &plan);
    QList<DisputeRow *> rows() const { return m_rows; }
    QString header() const;

Q_SIGNALS:
    void chosen(const QString &disputeID, const QString &optionID);

private:
    QLabel *m_header;
    QVBoxLayout *m_rowLayout;
    QList<DisputeRow *> m_rows;
};

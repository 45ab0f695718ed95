#pragma once

#include "features/shared/widgets/FormSection.h"

struct ImportPlan;

/** The section "Vorschau" of a plan: its counters, remark blocks, contradictions and warnings. */
class ImportSummarySection : public FormSection
{
    Q_OBJECT

public:
    explicit ImportSummarySection(QWidget *parent = nullptr);

    void setPlan(const ImportPlan &plan);
};

#pragma once

#include "features/importdata/ImportDataContent.h"

struct ImportPlan;

/** The section "Vorschau": the plan's counters as rows, its remark blocks and its warnings. */
class ImportSummaryContent
{
public:
    ImportSummaryContent() = delete;

    static ImportDataContent::Section section(const ImportPlan &plan);
    static QString header();
};

#pragma once

#include "features/importdata/ImportDataContent.h"

struct ImportPlan;
struct ImportSummary;

/** The section "Vorschau": the plan's counters as rows, its remark blocks and its warnings. */
class ImportSummaryContent
{
public:
    ImportSummaryContent() = delete;

    static ImportDataContent::Section section(const ImportPlan &plan);
    static QString header();
    /**
     * The changes to records already in the store that the summary counts, each as count,
     * noun and participle ("12 Tierarten korrigiert"); empty when it counts none.
     */
    static QStringList storedChanges(const ImportSummary &summary);
};

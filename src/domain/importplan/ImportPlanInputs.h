#pragma once

#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"

/** What the planner reads of the store: the baseline and the stored answers, of one moment. */
struct ImportPlanInputs
{
    ImportBaseline baseline;
    ImportDecisions decisions;
};

#pragma once

#include "PlannerFixture.h"

#include "import/planner/PlanningContext.h"

/** Inputs of one planning run and the context over them; fill the inputs, then run steps. */
struct PlannerScenario
{
    ParsedExport exportData = PlannerFixture::exportOf({});
    ImportBaseline baseline;
    ImportDecisions decisions;
    PlanningContext context{exportData, baseline, decisions, PlannerFixture::countingIDs()};

    /** Known state and classification, the steps every later one needs. */
    void prepare()
    {
        context.loadKnownState();
        context.classifyRecords();
    }

    /** Every step up to the confident owner groups. */
    void groupOwners()
    {
        prepare();
        context.resolveSourceSpecies();
        context.planEmptyPages();
        context.resolveSwaps();
        context.buildConfidentGroups();
    }
};

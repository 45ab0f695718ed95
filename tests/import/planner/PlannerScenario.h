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

    /** Each group as its ref, members and any defer reason, for comparing whole group lists. */
    QStringList groupLayout() const
    {
        QStringList layout;
        for (const auto &group : context.groups) {
            QStringList members;
            for (const int member : group->members)
                members.append(context.prepared[member].record.pageID);
            QString line = group->ref + QStringLiteral(" = ") + members.join(u',');
            if (group->deferReason)
                line += QStringLiteral(" · ") + *group->deferReason;
            layout.append(line);
        }
        return layout;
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

#include "import/planner/PlanningContext.h"

void PlanningContext::planSpeciesUpdates()
{
}

void PlanningContext::planRemarks()
{
}

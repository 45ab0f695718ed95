#include "import/planner/PlanningContext.h"

void PlanningContext::resolvePhoneClusters()
{
}

void PlanningContext::resolveSameNameGroups()
{
}

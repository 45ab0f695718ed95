#include "import/planner/PlanningContext.h"

void PlanningContext::buildClientsAndPets()
{
}

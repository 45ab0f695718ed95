#include "import/planner/PlanningContext.h"

void PlanningContext::buildPets(const QList<int> &records, const QUuid &clientID, const QString &groupRef)
{
    Q_UNUSED(records)
    Q_UNUSED(clientID)
    Q_UNUSED(groupRef)
}

#include "repositories/CRMRepository.h"

#include "persistence/model/BookingIntakeMO.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

using namespace Qt::StringLiterals;

std::optional<BookingIntakeRecord> CRMRepository::intakeItem(const QUuid &visitID) const
{
    // One row over the visitID index; which booking wins when several name the visit is open.
    const QList<BookingIntakeMO *> rows = m_persistence.context().fetch<BookingIntakeMO>(
        FetchRequest(BookingIntakeMO::entityName, Condition::equals(u"visitID"_s, visitID), {}, 1));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first()->makeRecord();
}

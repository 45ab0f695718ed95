/*
 * Tells whether a plan would write anything and derives stable ids for remark sections. Both use
 * only their own data, without touching the store.
 */
#include "domain/importplan/ImportPlan.h"

#include <QtCore/QCryptographicHash>

#include <algorithm>

using namespace Qt::StringLiterals;

bool ImportPlan::hasChanges() const
{
    const bool clientChanges = std::any_of(clients.cbegin(), clients.cend(), [](const PlannedClient &client) {
        return !client.isExisting || !client.newContacts.isEmpty();
    });
    const bool newPets = std::any_of(pets.cbegin(), pets.cend(),
                                     [](const PlannedPet &pet) { return !pet.isExisting; });
    // Disputes, warnings and contradictions do not count, whereas a single source record is
    // enough.
    return clientChanges || newPets || !visits.isEmpty() || !speciesUpdates.isEmpty()
           || !sections.isEmpty() || !sourceRecords.isEmpty();
}

QUuid ImportPlan::remarkSectionID(const QString &sourceKey)
{
    QByteArray bytes = QCryptographicHash::hash((u"korvanis-import-remark|"_s + sourceKey).toUtf8(),
                                                QCryptographicHash::Sha256)
                           .left(16);
    // The low four bits stay and the high four become the version: 0xAB turns into 0x5B.
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    // Sets the top two bits to 10, so 0xFF becomes 0xBF.
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

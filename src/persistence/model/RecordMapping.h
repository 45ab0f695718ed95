#pragma once

#include "domain/clients/ClientListItem.h"
#include "domain/clients/ClientRecord.h"
#include "domain/pets/PetListItem.h"
#include "domain/pets/PetRecord.h"
#include "domain/visits/VisitRecord.h"

#include <QtCore/QList>

class ClientMO;
class PetMO;
class VisitMO;

/**
 * The entity classes' conversions for many rows at once: related rows are read in a few
 * batched queries instead of one query per row. The results equal the single-row conversions,
 * in the order of the given rows, and fail like them (CRMError::corruptRecord).
 */
class RecordMapping
{
public:
    RecordMapping() = delete;

    static QList<ClientRecord> clientRecords(const QList<ClientMO *> &clients);
    static QList<ClientListItem> clientListItems(const QList<ClientMO *> &clients);
    static QList<PetRecord> petRecords(const QList<PetMO *> &pets);
    static QList<PetListItem> petListItems(const QList<PetMO *> &pets);
    static QList<VisitRecord> visitRecords(const QList<VisitMO *> &visits);
};

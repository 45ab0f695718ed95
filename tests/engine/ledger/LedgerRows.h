#pragma once

#include <QtCore/QString>

class PendingMutationMO;
class StoreContext;

/** An outbox update of a new record with that kind text, state text and payload schema. */
PendingMutationMO &addLedgerOperation(StoreContext &context, const QString &entityType,
                                      const QString &state, qint64 schema = 2);

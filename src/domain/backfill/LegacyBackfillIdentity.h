#pragma once

#include "domain/backfill/LegacySourceField.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * The ids, labels and decision keys of backfilled facts. They depend only on the source key and
 * the column, so every device finds a fact another one wrote instead of writing it twice.
 */
class LegacyBackfillIdentity
{
public:
    LegacyBackfillIdentity() = delete;

    static QUuid namespaceUuid();
    /** Version 5 over "legacy|field|kind|source key". */
    static QUuid factID(LegacySourceField field, const QString &sourceKey);
    /** "Altdaten", with the table title after a blank, and " (Notizen)" for note weights. */
    static QString sourceLabel(const std::optional<QString> &collection, LegacySourceField field);

    /** The prefix of every backfill review decision key. */
    static QString decisionPrefix();
    /** "stage7|field|source key". */
    static QString decisionKey(LegacySourceField field, const QString &sourceKey);
};

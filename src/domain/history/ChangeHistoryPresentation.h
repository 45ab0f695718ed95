#pragma once

#include "base/json/JSONValue.h"
#include "domain/history/ChangeHistoryCardLink.h"
#include "domain/history/ChangeHistoryEntry.h"
#include "domain/sync/PendingMutationRecord.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** Turns server history events and this device's unconfirmed changes into history entries. */
class ChangeHistoryPresentation
{
public:
    ChangeHistoryPresentation() = delete;

    /** The card names of one local outbox row, as the store on this device knows them. */
    struct LocalNames
    {
        std::optional<QString> subject;
        QStringList related;
        std::optional<ChangeHistoryCardLink> link;

        friend bool operator==(const LocalNames &, const LocalNames &) = default;
    };

    /**
     * The entry of one outbox row, made by `thisDevice`, with the names as its card lines.
     * A payload that does not read gives an entry without fields; nothing fails.
     */
    static ChangeHistoryEntry localEntry(const PendingMutationRecord &record,
                                         const LocalNames &names, const QString &thisDevice);

    /** The row's payload object under its kind's key; empty when there is none or it does not read. */
    static JSONValue::Object entityObject(const PendingMutationRecord &record);
};

#pragma once

#include "base/json/JSONValue.h"
#include "domain/history/ChangeHistoryCardLink.h"
#include "domain/history/ChangeHistoryEntry.h"
#include "domain/sync/PendingMutationRecord.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ChangeHistoryCards;
struct ChangeHistoryDevice;
struct ChangeHistoryEvent;
struct ChangeHistoryPage;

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

    /** One entry per event of the page, in the page's order. */
    static QList<ChangeHistoryEntry> entries(const ChangeHistoryPage &page,
                                             const std::optional<QString> &thisDeviceID);
    /** The entry of one server event, its card lines from the page's cards. Nothing fails. */
    static ChangeHistoryEntry entry(const ChangeHistoryEvent &event, const ChangeHistoryCards &cards,
                                    const QHash<QString, ChangeHistoryDevice> &devices,
                                    const std::optional<QString> &thisDeviceID);
    /** Who made a change, as shown; `device` is the page's record of the id, if any. */
    static QString deviceText(const QString &deviceID, const ChangeHistoryDevice *device,
                              const std::optional<QString> &thisDeviceID);

    /**
     * The entry with its texts shortened for plain-text display and its search text and time
     * texts made; entry() and localEntry() give entries this way already.
     */
    static ChangeHistoryEntry withDisplayTexts(ChangeHistoryEntry entry);

    /**
     * The entry of one outbox row, made by `thisDevice`, with the names as its card lines.
     * A payload that does not read gives an entry without fields; nothing fails.
     */
    static ChangeHistoryEntry localEntry(const PendingMutationRecord &record,
                                         const LocalNames &names, const QString &thisDevice);
    /** localEntry() of a row whose envelope() was read before. */
    static ChangeHistoryEntry localEntry(const PendingMutationRecord &record,
                                         const JSONValue::Object &envelope, const LocalNames &names,
                                         const QString &thisDevice);

    /** The row's outbox envelope, to be read once for several uses; empty when it does not read. */
    static JSONValue::Object envelope(const PendingMutationRecord &record);
    /** The row's payload object under its kind's key; empty when there is none or it does not read. */
    static JSONValue::Object entityObject(const PendingMutationRecord &record);
    static JSONValue::Object entityObject(const PendingMutationRecord &record, const JSONValue::Object &envelope);
};

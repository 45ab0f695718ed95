/*
 * Builds the server answer that the history tests hand to a waiting page request. Each cursor
 * becomes one update of the same client, so an entry can be told apart by its cursor alone, and
 * the page brings the card and device those events refer to.
 */
#include "ChangeHistoryFakes.h"

#include "domain/history/ChangeHistoryPage.h"
#include "support/ModelStore.h"

using namespace Qt::StringLiterals;

ChangeHistoryPage historyTestPage(const QList<qint64> &cursors, std::optional<qint64> nextBefore, bool hasMore,
                                  const QString &deviceID, const QString &label)
{
    ChangeHistoryPage page;
    page.hasMore = hasMore;
    page.nextBefore = nextBefore;
    // Callers list cursors newest first, so the first is the highest; an empty list gives 0.
    page.highWatermark = cursors.isEmpty() ? 0 : cursors.constFirst();
    for (const qint64 cursor : cursors) {
        ChangeHistoryEvent event;
        event.cursor = cursor;
        // Cursor 20 gives 72000 seconds, twenty hours on. The product is an int, so cursors must
        // stay below about 596000.
        const QString time = testInstant(3600 * int(cursor)).toString(Qt::ISODate);
        event.recordedAt = time;
        event.changedAt = time;
        event.deviceID = deviceID;
        event.entityType = u"client"_s;
        event.entityID = u"8C1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"_s;
        event.context.clientID = event.entityID;
        event.revision = cursor;
        event.operation = u"upsert"_s;
        event.action = u"update"_s;
        event.fields.append({u"city"_s, JSONValue::fromString(u"Köln"_s), JSONValue::fromString(u"Bonn"_s), true, std::nullopt,
                             std::nullopt, std::nullopt});
        page.events.append(event);
    }
    ChangeHistoryCards::Card client;
    client.state = u"active"_s;
    client.name = u"Anna Berger"_s;
    page.cards.clients.insert(u"8C1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"_s, client);
    page.devices.insert(deviceID, ChangeHistoryDevice{u"device"_s, label, std::nullopt});
    return page;
}

/*
 * Splits one JSON page into its events and its other members; one event without a text
 * "entityType" fails the whole page, never returning part.
 */
#include "sync/engine/client/ChangeHistoryPage.h"

#include "base/json/JsonObjectReader.h"

ChangeHistoryPage ChangeHistoryPage::decode(const QByteArray &utf8)
{
    const JsonObjectReader page = JsonObjectReader::parse(utf8);
    ChangeHistoryPage read;
    for (const JsonObjectReader &event : page.requireObjectArray(u"events"))
        read.events.append({event.requireString(u"entityType"), event.value()});
    read.rest = page.members();
    read.rest.erase(QStringLiteral("events"));
    return read;
}

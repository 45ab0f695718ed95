/*
 * Decodes one JSON page of the server's history into plain structs. decode() walks the page and
 * hands each event, field, card and device to a small reader function; a missing required member
 * throws and ends the whole decoding, while a missing optional one stays absent. Times, actions
 * and entity kinds are kept as the server's text here, and ChangeHistoryPresentation interprets
 * them later.
 */
#include "domain/history/ChangeHistoryPage.h"

#include "base/json/JsonObjectReader.h"

namespace {

/** A present "new" or "old"; null reads as absent, nested nulls stay. */
std::optional<JSONValue> historyPageValue(const JsonObjectReader &object, QStringView key)
{
    const JSONValue *member = object.find(key);
    if (!member || member->isNull())
        return std::nullopt;
    return *member;
}

ChangeHistoryField historyPageField(const JsonObjectReader &field)
{
    // The braces fill ChangeHistoryField by position, so this order must follow the struct's.
    // Swapped flags would still compile, as all four have the same type.
    return {field.requireString(u"name"),
            historyPageValue(field, u"new"),
            historyPageValue(field, u"old"),
            field.optionalBool(u"oldKnown"),
            field.optionalBool(u"hidden"),
            field.optionalBool(u"newTruncated"),
            field.optionalBool(u"oldTruncated")};
}

ChangeHistoryContext historyPageContext(const JsonObjectReader &context)
{
    return {context.optionalString(u"clientID"), context.optionalString(u"petID"),
            context.optionalString(u"visitID"),  context.optionalString(u"tagID"),
            context.optionalString(u"rootType"), context.optionalInt64(u"booking")};
}

ChangeHistoryEvent historyPageEvent(const JsonObjectReader &event)
{
    ChangeHistoryEvent read;
    // Of an event's own members only changedAt may be missing. The context object has to be
    // present even when it is empty, because only its members are optional.
    read.cursor = event.requireInt64(u"cursor");
    read.recordedAt = event.requireString(u"recordedAt");
    read.changedAt = event.optionalString(u"changedAt");
    read.deviceID = event.requireString(u"deviceID");
    read.entityType = event.requireString(u"entityType");
    read.entityID = event.requireString(u"entityID");
    read.revision = event.requireInt64(u"revision");
    read.operation = event.requireString(u"operation");
    read.action = event.requireString(u"action");
    for (const JsonObjectReader &field : event.requireObjectArray(u"fields"))
        read.fields.append(historyPageField(field));
    read.context = historyPageContext(event.requireObject(u"context"));
    return read;
}

ChangeHistoryCards::Card historyPageCard(const JsonObjectReader &card)
{
    // Filled by position as well: the optional texts share one type, so a changed member order in
    // Card would mix them up without a compile error.
    return {card.requireString(u"state"),    card.optionalString(u"name"),
            card.optionalString(u"breed"),   card.optionalString(u"species"),
            card.optionalString(u"date"),    card.optionalString(u"kind"),
            card.optionalBool(u"deleted"),   card.optionalString(u"clientID"),
            card.optionalString(u"petID")};
}

ChangeHistoryDevice historyPageDevice(const JsonObjectReader &device)
{
    return {device.requireString(u"kind"), device.optionalString(u"label"),
            device.optionalString(u"platform")};
}

/** An object of records keyed by id, each read by `read`. */
template <typename T>
QHash<QString, T> historyPageRecords(const JsonObjectReader &parent, QStringView key,
                                     T (*read)(const JsonObjectReader &))
{
    // Ids stay exactly as the server writes them, so a later lookup depends on letter case.
    const JsonObjectReader records = parent.requireObject(key);
    QHash<QString, T> byID;
    byID.reserve(qsizetype(records.members().size()));
    for (const auto &[id, value] : records.members())
        byID.insert(id, read(JsonObjectReader(value, records.memberPath(id))));
    return byID;
}

} // namespace

ChangeHistoryPage ChangeHistoryPage::decode(const QByteArray &utf8)
{
    const JsonObjectReader page = JsonObjectReader::parse(utf8);
    ChangeHistoryPage read;
    read.highWatermark = page.requireInt64(u"highWatermark");
    read.hasMore = page.requireBool(u"hasMore");
    read.nextBefore = page.optionalInt64(u"nextBefore");
    // Events keep the order of the page; nothing is sorted here.
    for (const JsonObjectReader &event : page.requireObjectArray(u"events"))
        read.events.append(historyPageEvent(event));
    const JsonObjectReader cards = page.requireObject(u"cards");
    // Each of the four groups is required, so a page without tags still needs an empty "tags"
    // object.
    read.cards.clients = historyPageRecords(cards, u"clients", historyPageCard);
    read.cards.pets = historyPageRecords(cards, u"pets", historyPageCard);
    read.cards.visits = historyPageRecords(cards, u"visits", historyPageCard);
    read.cards.tags = historyPageRecords(cards, u"tags", historyPageCard);
    read.devices = historyPageRecords(page, u"devices", historyPageDevice);
    return read;
}

#include "domain/history/ChangeHistoryPresentation.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "domain/history/ChangeHistoryText.h"
#include "domain/values/SearchNormalizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** The outbox envelope as an object; empty when it does not read. */
JSONValue::Object envelopeObject(const PendingMutationRecord &record)
{
    try {
        const JSONValue envelope = JsonReader::parse(record.payload);
        if (const JSONValue::Object *members = envelope.asObject())
            return *members;
    } catch (const DecodingError &) {
        // An unreadable payload still gives an entry, only without fields.
    }
    return {};
}

JSONValue::Object objectMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    if (found != object.end()) {
        if (const JSONValue::Object *member = found->second.asObject())
            return *member;
    }
    return {};
}

std::optional<JSONValue> member(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : std::optional(found->second);
}

std::optional<QString> stringMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    if (found != object.end()) {
        if (const QString *text = found->second.asString())
            return *text;
    }
    return std::nullopt;
}

/**
 * Keys the history never lists: ids, links and bookkeeping. "localVersion" is bookkeeping like
 * the time stamps; every payload carries it, so every create would otherwise list it.
 */
bool isTechnicalKey(const QString &name, SyncEntityType type)
{
    static const QLatin1StringView technical[] = {
        "id"_L1,         "createdAt"_L1,    "updatedAt"_L1,   "isDemoRecord"_L1, "sortIndex"_L1,
        "clientID"_L1,   "petID"_L1,        "visitID"_L1,     "ownerType"_L1,    "ownerID"_L1,
        "definitionID"_L1, "saleID"_L1,     "productID"_L1,   "intakeID"_L1,     "rootType"_L1,
        "rootID"_L1,     "connectorID"_L1,  "sectionID"_L1,   "currencyCode"_L1, "localVersion"_L1,
    };
    if (std::find(std::begin(technical), std::end(technical), name) != std::end(technical))
        return true;
    return type == SyncEntityType::Contact && name == "normalizedValue"_L1;
}

/** A create lists only what it filled in: false, 0 and {} count, blanks and empty lists not. */
bool isFilled(const std::optional<JSONValue> &value)
{
    if (!value || value->isNull())
        return false;
    if (const QString *text = value->asString())
        return !text->isEmpty();
    if (const JSONValue::Array *elements = value->asArray())
        return !elements->isEmpty();
    return true;
}

ChangeHistoryAction localAction(const PendingMutationRecord &record, const JSONValue::Object &entity)
{
    if (record.entityType == SyncEntityType::TrashEntry) {
        if (const auto state = stringMember(entity, u"state"_s))
            return *state == "restored"_L1 ? ChangeHistoryAction::Restore : ChangeHistoryAction::Delete;
    }
    return record.operation == MutationOperation::Create ? ChangeHistoryAction::Create
                                                         : ChangeHistoryAction::Update;
}

QStringList fieldNames(const PendingMutationRecord &record, const JSONValue::Object &envelope,
                       const JSONValue::Object &entity)
{
    QStringList names;
    if (record.operation == MutationOperation::Create) {
        for (const auto &[key, value] : entity)
            names.append(key);
        std::sort(names.begin(), names.end());
        return names;
    }
    const auto changed = member(envelope, u"changedFields"_s);
    if (const JSONValue::Array *elements = changed ? changed->asArray() : nullptr) {
        for (const JSONValue &element : *elements) {
            if (const QString *name = element.asString())
                names.append(*name);
        }
    }
    return names;
}

std::optional<QString> localNote(MutationState state)
{
    switch (state) {
    case MutationState::Failed:
        return u"Vom Server abgelehnt oder fehlgeschlagen – siehe Synchronisation."_s;
    case MutationState::Conflict:
        return u"Konflikt – bitte unter Einstellungen → Synchronisation entscheiden."_s;
    case MutationState::Pending:
    case MutationState::Sending:
    case MutationState::Acknowledged:
    case MutationState::Superseded:
        break;
    }
    return std::nullopt;
}

} // namespace

QList<ChangeHistoryEntry> ChangeHistoryPresentation::entries(const ChangeHistoryPage &page,
                                                             const std::optional<QString> &thisDeviceID)
{
    QList<ChangeHistoryEntry> made;
    made.reserve(page.events.size());
    for (const ChangeHistoryEvent &event : page.events)
        made.append(entry(event, page.cards, page.devices, thisDeviceID));
    return made;
}

ChangeHistoryEntry ChangeHistoryPresentation::entry(const ChangeHistoryEvent &event,
                                                    const ChangeHistoryCards &,
                                                    const QHash<QString, ChangeHistoryDevice> &,
                                                    const std::optional<QString> &)
{
    ChangeHistoryEntry made;
    made.id = u"server-"_s + QString::number(event.cursor);
    made.source = ChangeHistoryEntry::ServerSource{event.cursor};
    return withDisplayTexts(std::move(made));
}

QString ChangeHistoryPresentation::deviceText(const QString &, const ChangeHistoryDevice *,
                                              const std::optional<QString> &)
{
    return {};
}

ChangeHistoryEntry ChangeHistoryPresentation::withDisplayTexts(ChangeHistoryEntry entry)
{
    QStringList parts{entry.title, entry.subject.value_or(QString()), entry.deviceText,
                      entry.note.value_or(QString())};
    parts += entry.related;
    for (const ChangeHistoryFieldChange &field : entry.fields) {
        parts << field.label << field.newValue.value_or(QString());
        if (field.old.kind() == ChangeHistoryFieldChange::Old::Kind::Known)
            parts << field.old.text();
    }
    entry.searchText = SearchNormalizer::normalForm(parts.join(u' '));
    return entry;
}

JSONValue::Object ChangeHistoryPresentation::entityObject(const PendingMutationRecord &record)
{
    return objectMember(envelopeObject(record), enumRawValue(record.entityType));
}

ChangeHistoryEntry ChangeHistoryPresentation::localEntry(const PendingMutationRecord &record,
                                                         const LocalNames &names,
                                                         const QString &thisDevice)
{
    const QString type = enumRawValue(record.entityType);
    const JSONValue::Object envelope = envelopeObject(record);
    const JSONValue::Object entity = objectMember(envelope, type);
    const bool create = record.operation == MutationOperation::Create;

    ChangeHistoryEntry entry;
    entry.id = u"local-"_s + uuidUpperText(record.operationID);
    entry.source = ChangeHistoryEntry::LocalSource{record.localSequence, record.state};
    entry.action = localAction(record, entity);
    entry.area = ChangeHistoryArea::of(type);
    entry.entityType = type;
    entry.deviceText = thisDevice;
    entry.changedAt = record.enqueuedAt;
    entry.title = ChangeHistoryText::title(type, entry.action, stringMember(entity, u"rootType"_s),
                                           std::nullopt);
    entry.subject = names.subject;
    entry.related = names.related;
    entry.link = names.link;
    entry.note = localNote(record.state);

    for (const QString &name : fieldNames(record, envelope, entity)) {
        if (isTechnicalKey(name, record.entityType))
            continue;
        const std::optional<JSONValue> value = member(entity, name);
        if (create && !isFilled(value))
            continue;
        entry.fields.append({name, ChangeHistoryText::fieldLabel(name, type),
                             create ? ChangeHistoryFieldChange::Old::none()
                                    : ChangeHistoryFieldChange::Old::unknown(),
                             ChangeHistoryText::value(value, name, type)});
    }
    return entry;
}

/*
 * Maps a stored booking intake between its row, the in-memory record and the sync payload. Two
 * shared templates read either a live object or a scanned row, so both sources follow the same
 * rules for missing values; a flag decides whether an unreadable JSON document is dropped or
 * refuses the row. In the other direction, apply() turns payload values into attributes and
 * setDecision() stores the user's choice. The schema, the scan column list and the readers have to
 * agree on the Attribute positions. An update that touches the identity is refused.
 */
#include "persistence/model/BookingIntakeMO.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"
#include "persistence/errors/BookingIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"
#include "persistence/store/RowScan.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType bookingIntakeRowKind = SyncEntityType::BookingIntake;

// The documents of the JSON attributes, as JSON trees and back.

JSONValue jsonOf(const JSONValue &value)
{
    return value;
}

// Serves the types that have their own toJson(). For JSONValue and the two list types the plain
// overloads win, because a non-template function is preferred over a template on an equal match.
template <typename T>
JSONValue jsonOf(const T &value)
{
    return value.toJson().toValue();
}

JSONValue jsonOf(const QList<IntakeSuggestion> &suggestions)
{
    JSONValue::Array elements;
    for (const IntakeSuggestion &suggestion : suggestions)
        elements.append(suggestion.toJson().toValue());
    return JSONValue::fromArray(std::move(elements));
}

JSONValue jsonOf(const QStringList &texts)
{
    JSONValue::Array elements;
    for (const QString &text : texts)
        elements.append(JSONValue::fromString(text));
    return JSONValue::fromArray(std::move(elements));
}

// Counterpart of jsonOf(). A type without a specialisation below needs a static fromJson() that
// takes a JsonObjectReader.
template <typename T>
T valueOf(const JSONValue &json)
{
    return T::fromJson(JsonObjectReader(json));
}

template <>
JSONValue valueOf<JSONValue>(const JSONValue &json)
{
    return json;
}

// The result refers into json, so json has to outlive its use. An empty array is accepted; a value
// that is no array, JSON null included, throws.
const JSONValue::Array &requireArray(const JSONValue &json)
{
    if (!json.asArray())
        throw DecodingError::typeMismatch(QString());
    return *json.asArray();
}

// One unreadable suggestion makes the whole list unreadable.
template <>
QList<IntakeSuggestion> valueOf<QList<IntakeSuggestion>>(const JSONValue &json)
{
    QList<IntakeSuggestion> suggestions;
    for (const JSONValue &element : requireArray(json))
        suggestions.append(IntakeSuggestion::fromJson(JsonObjectReader(element)));
    return suggestions;
}

template <>
QStringList valueOf<QStringList>(const JSONValue &json)
{
    QStringList texts;
    for (const JSONValue &element : requireArray(json))
        texts.append(DecodingError::requireString(element));
    return texts;
}

/** No data for no value; compact text with sorted keys. Throws EncodingError. */
template <typename T>
std::optional<QByteArray> encodeJSON(const std::optional<T> &value)
{
    if (!value)
        return std::nullopt;
    // The jsonOf() overload is chosen by T, so a new document type needs either toJson() or an
    // overload declared above this template.
    return JsonWriter::encode(jsonOf(*value));
}

/**
 * No value for no data. Data that does not decode into T is no value as well, or, when
 * `strict`, a damaged row.
 */
template <typename T>
std::optional<T> decodeJSON(const std::optional<QByteArray> &data, bool strict = false)
{
    if (!data)
        return std::nullopt;
    try {
        // Parsing and mapping share one try block, so malformed JSON reported as a DecodingError
        // and well-formed JSON of the wrong shape end the same way.
        return valueOf<T>(JsonReader::parse(*data));
    } catch (const DecodingError &) {
        // Only DecodingError is translated; any other exception passes through in both modes.
        if (strict)
            throw CRMError::corruptRecord(bookingIntakeRowKind);
        return std::nullopt;
    }
}

/** The fields that record and payload take alike; refuses the row as makeRecord(). */
template <typename Columns, typename Target>
void fillIntakeFields(const Columns &row, Target &target, bool strict)
{
    using A = BookingIntakeMO::Attribute;
    // State, visit day and the two lists are missing here on purpose of type: the record holds
    // them interpreted or defaulted, the payload as stored, so each caller fills them itself.
    target.id = requireValue(row.uuid(A::Id), bookingIntakeRowKind);
    target.connectorID = requireValue(row.uuid(A::ConnectorID), bookingIntakeRowKind);
    // A missing number reads as 0 instead of refusing the row, the same rule as sourceBookingID().
    // A missing sourceChanged below likewise reads as false.
    target.sourceBookingID = row.int64(A::SourceBookingID).value_or(0);
    target.reasonCode = row.text(A::ReasonCode);
    target.privacy = requireValue(row.text(A::Privacy), bookingIntakeRowKind);
    target.sourceStatus = row.text(A::SourceStatus);
    target.sourcePresence = requireValue(row.text(A::SourcePresence), bookingIntakeRowKind);
    target.snapshot = decodeJSON<JSONValue>(row.blob(A::SnapshotJSON), strict);
    target.startAt = row.instant(A::StartAt);
    target.endAt = row.instant(A::EndAt);
    target.clientID = row.uuid(A::ClientID);
    target.petID = row.uuid(A::PetID);
    target.visitID = row.uuid(A::VisitID);
    target.sectionID = row.uuid(A::SectionID);
    target.linkKind = row.text(A::LinkKind);
    target.candidates = decodeJSON<IntakeCandidates>(row.blob(A::CandidatesJSON), strict);
    target.sourceChanged = row.flag(A::SourceChanged).value_or(false);
    target.changeReason = row.text(A::ChangeReason);
    target.decision = decodeJSON<IntakeDecision>(row.blob(A::DecisionJSON), strict);
    target.decisionResult = row.text(A::DecisionResult);
}

template <typename Columns>
BookingIntakeRecord intakeRecordOf(const Columns &row, bool strict)
{
    using A = BookingIntakeMO::Attribute;
    BookingIntakeRecord record;
    record.state = IntakeState::fromRawValue(requireValue(row.text(A::State), bookingIntakeRowKind));
    fillIntakeFields(row, record, strict);
    // Without a stored day the record keeps its default visitDate.
    if (const auto day = row.text(A::VisitDate))
        record.visitDate = CalendarDate::fromIsoString(*day);
    // The record does not tell a missing list from an empty one: both become empty. With strict
    // set, a list that holds data but cannot be decoded throws before value_or() is reached.
    record.suggestions = decodeJSON<QList<IntakeSuggestion>>(row.blob(A::SuggestionsJSON), strict)
                             .value_or(QList<IntakeSuggestion>());
    record.changedFields =
        decodeJSON<QStringList>(row.blob(A::ChangedFieldsJSON), strict).value_or(QStringList());
    // Only CreatedAt is passed for the sync columns; the enum places UpdatedAt, LocalVersion and
    // ServerRevision directly behind it, and that run should stay together.
    record.sync = requireSyncMetadata(row, A::CreatedAt, bookingIntakeRowKind);
    return record;
}

} // namespace

EntityDescription BookingIntakeMO::describe()
{
    // Attributes are declared in the order of the Attribute enum, with the sync columns last; a
    // new one belongs at the same place in both and in scanColumns(). Columns the readers demand,
    // such as id and state, are still optional here, so their absence shows up when a row is
    // mapped.
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"connectorID"_s, AttributeType::Uuid)
        .required(u"sourceBookingID"_s, AttributeType::Int64)
        .optional(u"state"_s, AttributeType::Text)
        .optional(u"reasonCode"_s, AttributeType::Text)
        .optional(u"privacy"_s, AttributeType::Text)
        .optional(u"sourceStatus"_s, AttributeType::Text)
        .optional(u"sourcePresence"_s, AttributeType::Text)
        .optional(u"snapshotJSON"_s, AttributeType::Blob)
        .optional(u"visitDate"_s, AttributeType::Text)
        .optional(u"startAt"_s, AttributeType::Instant)
        .optional(u"endAt"_s, AttributeType::Instant)
        .optional(u"clientID"_s, AttributeType::Uuid)
        .optional(u"petID"_s, AttributeType::Uuid)
        .optional(u"visitID"_s, AttributeType::Uuid)
        .optional(u"sectionID"_s, AttributeType::Uuid)
        .optional(u"linkKind"_s, AttributeType::Text)
        .optional(u"candidatesJSON"_s, AttributeType::Blob)
        .optional(u"suggestionsJSON"_s, AttributeType::Blob)
        .required(u"sourceChanged"_s, AttributeType::Bool)
        .optional(u"changeReason"_s, AttributeType::Text)
        .optional(u"changedFieldsJSON"_s, AttributeType::Blob)
        .optional(u"decisionJSON"_s, AttributeType::Blob)
        .optional(u"decisionResult"_s, AttributeType::Text);
    describeSyncColumns(entity);
    entity.index({u"connectorID"_s, u"sourceBookingID"_s})
        .index({u"state"_s})
        .index({u"visitID"_s})
        .index({u"clientID"_s})
        .index({u"petID"_s});
    return entity;
}

const QStringList &BookingIntakeMO::scanColumns()
{
    // Built once and shared by later calls. A scanned value is looked up by its Attribute, so
    // position matters: VisitDate is 9 and names[9] is visitDate. Swapping two entries would put
    // values into the wrong fields.
    static const QStringList names{
        u"id"_s, u"connectorID"_s, u"sourceBookingID"_s, u"state"_s, u"reasonCode"_s,
        u"privacy"_s, u"sourceStatus"_s, u"sourcePresence"_s, u"snapshotJSON"_s, u"visitDate"_s,
        u"startAt"_s, u"endAt"_s, u"clientID"_s, u"petID"_s, u"visitID"_s, u"sectionID"_s,
        u"linkKind"_s, u"candidatesJSON"_s, u"suggestionsJSON"_s, u"sourceChanged"_s,
        u"changeReason"_s, u"changedFieldsJSON"_s, u"decisionJSON"_s, u"decisionResult"_s,
        u"createdAt"_s, u"updatedAt"_s, u"localVersion"_s, u"serverRevision"_s};
    return names;
}

BookingIntakeRecord BookingIntakeMO::makeRecord() const
{
    // Lenient: an unreadable document is left out and the rest of the record is still delivered.
    return intakeRecordOf(StoredObjectColumns{*this}, false);
}

BookingIntakeRecord BookingIntakeMO::makeRecord(const RowScan &scan)
{
    return intakeRecordOf(scan, true);
}

BookingIntakePayloadV5 BookingIntakeMO::makePayload() const
{
    BookingIntakePayloadV5 payload;
    // The state is copied as text without passing through IntakeState, so the payload carries
    // exactly what the row holds.
    payload.state = requireValue(state(), bookingIntakeRowKind);
    fillIntakeFields(StoredObjectColumns{*this}, payload, false);
    payload.visitDate = text(VisitDate);
    // Unlike the record, the payload keeps "no list" apart from "empty list", so apply() can write
    // the same distinction back.
    payload.suggestions = decodeJSON<QList<IntakeSuggestion>>(blob(SuggestionsJSON));
    payload.changedFields = decodeJSON<QStringList>(blob(ChangedFieldsJSON));
    payload.createdAt = requireValue(createdAt(), bookingIntakeRowKind);
    payload.updatedAt = requireValue(updatedAt(), bookingIntakeRowKind);
    payload.localVersion = localVersion();
    return payload;
}

void BookingIntakeMO::apply(const BookingIntakePayloadV5 &payload)
{
    // Attributes are set one after another and documents are encoded on the way. An EncodingError
    // at the candidates, for instance, leaves state and snapshot already changed, so the caller
    // has to roll back and not save.
    setValue(State, payload.state);
    setValue(ReasonCode, StoreValue::fromOptional(payload.reasonCode));
    setValue(Privacy, payload.privacy);
    setValue(SourceStatus, StoreValue::fromOptional(payload.sourceStatus));
    setValue(SourcePresence, payload.sourcePresence);
    setValue(SnapshotJSON, StoreValue::fromOptional(encodeJSON(payload.snapshot)));
    setValue(VisitDate, StoreValue::fromOptional(payload.visitDate));
    setValue(StartAt, StoreValue::fromOptional(payload.startAt));
    setValue(EndAt, StoreValue::fromOptional(payload.endAt));
    setValue(ClientID, StoreValue::fromOptional(payload.clientID));
    setValue(PetID, StoreValue::fromOptional(payload.petID));
    setValue(VisitID, StoreValue::fromOptional(payload.visitID));
    setValue(SectionID, StoreValue::fromOptional(payload.sectionID));
    setValue(LinkKind, StoreValue::fromOptional(payload.linkKind));
    setValue(CandidatesJSON, StoreValue::fromOptional(encodeJSON(payload.candidates)));
    setValue(SuggestionsJSON, StoreValue::fromOptional(encodeJSON(payload.suggestions)));
    setValue(SourceChanged, payload.sourceChanged);
    setValue(ChangeReason, StoreValue::fromOptional(payload.changeReason));
    setValue(ChangedFieldsJSON, StoreValue::fromOptional(encodeJSON(payload.changedFields)));
    setValue(DecisionJSON, StoreValue::fromOptional(encodeJSON(payload.decision)));
    setValue(DecisionResult, StoreValue::fromOptional(payload.decisionResult));
}

void BookingIntakeMO::setDecision(const IntakeDecision &decision)
{
    // Encoding comes before the first setValue(), so a decision that cannot be encoded leaves both
    // the old decision and its result untouched.
    const std::optional<QByteArray> json = encodeJSON(std::optional(decision));
    setValue(DecisionJSON, StoreValue::fromOptional(json));
    setValue(DecisionResult, StoreValue());
}

void BookingIntakeMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // Compares by column name, not by Attribute, so a renamed column has to be renamed here too.
    // Inserts have no such check in this class, which lets the applier set the identity before the
    // first save.
    if (IntegrityError::changesAny(*this, {"id"_L1, "connectorID"_L1, "sourceBookingID"_L1}))
        throw BookingIntegrityError(BookingIntegrityError::Case::IntakeIdentityChanged);
}

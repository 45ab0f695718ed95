/*
 * Turns server events and this device's outbox rows into the same kind of display entry. entry()
 * draws on a decoded page with its cards and devices, localEntry() on the JSON payload of a
 * mutation and on names its caller supplies. Both leave out technical keys, take titles, labels
 * and values from ChangeHistoryText and finish in withDisplayTexts(). That step has to come last,
 * because it builds the search and time texts from what the entry then holds.
 */
#include "domain/history/ChangeHistoryPresentation.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "base/time/CalendarDate.h"
#include "base/time/IsoInstant.h"
#include "domain/calendar/TimestampFormatting.h"
#include "domain/history/ChangeHistoryPage.h"
#include "domain/history/ChangeHistoryText.h"
#include "domain/intake/IntakeDisplayText.h"
#include "domain/tags/TagKind.h"
#include "domain/values/SearchNormalizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A missing key and a member of another type both give an empty object, so callers can go on
// looking up members without a check.
JSONValue::Object objectMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    if (found != object.end()) {
        if (const JSONValue::Object *member = found->second.asObject())
            return *member;
    }
    return {};
}

// A key present with null gives a JSON null, a missing key gives nothing; isFilled() counts both
// as not filled in.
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
 * Keys the history never lists: ids, links, hashes and bookkeeping. "localVersion" is
 * bookkeeping like the time stamps; every payload carries it, so every create would otherwise
 * list it. Of the ids only those a person can look up elsewhere are shown: the original id of an
 * imported visit and the booking number.
 */
bool isTechnicalKey(const QString &name, const QString &type)
{
    // Names are compared exactly. "id" has to be listed, since the suffix test below looks for a
    // capital "ID".
    static const QLatin1StringView technical[] = {
        "id"_L1,         "createdAt"_L1,    "updatedAt"_L1,   "isDemoRecord"_L1, "sortIndex"_L1,
        "ownerType"_L1,  "rootType"_L1,     "currencyCode"_L1, "localVersion"_L1,
        "contentHash"_L1, "sourceFileSHA256"_L1, "pendingChangeHash"_L1,
    };
    if (std::find(std::begin(technical), std::end(technical), name) != std::end(technical))
        return true;
    // Hides links such as "clientID" by their ending, so new id fields are hidden without being
    // listed.
    if (name.endsWith("ID"_L1))
        return name != "sourceRecordID"_L1 && name != "sourceBookingID"_L1;
    // Hidden for contacts only; the same key on another kind would be listed.
    return type == "contact"_L1 && name == "normalizedValue"_L1;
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

// A trash entry's state outweighs the mutation kind: "restored" gives Restore and any other text
// Delete. Without a state text, the operation decides as for other kinds, and whatever is not a
// create counts as an update.
ChangeHistoryAction localAction(const PendingMutationRecord &record, const JSONValue::Object &entity)
{
    if (record.entityType == SyncEntityType::TrashEntry) {
        if (const auto state = stringMember(entity, u"state"_s))
            return *state == "restored"_L1 ? ChangeHistoryAction::Restore : ChangeHistoryAction::Delete;
    }
    return record.operation == MutationOperation::Create ? ChangeHistoryAction::Create
                                                         : ChangeHistoryAction::Update;
}

// Finds the fields an outbox row is about. For a create these are the entity's own keys, sorted as
// text; otherwise they are the names in the envelope's "changedFields", in the order given there.
// A missing list gives no fields, and elements that are not text are skipped.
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
    // The array pointer points into the copy held by changed, so that variable has to live until
    // the loop is done.
    if (const JSONValue::Array *elements = changed ? changed->asArray() : nullptr) {
        for (const JSONValue &element : *elements) {
            if (const QString *name = element.asString())
                names.append(*name);
        }
    }
    return names;
}

// Only a failed or conflicting row gets a note, which sends the user to the synchronisation page.
// The other states are listed instead of using a default, so a compiler can point out a new one.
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

QString historyLine(const QString &text)
{
    return IntakeDisplayText::line(text, IntakeDisplayText::blockLimit);
}

ChangeHistoryFieldChange serverFieldChange(const ChangeHistoryField &field, const QString &type)
{
    const QString label = ChangeHistoryText::fieldLabel(field.name, type);
    // Hidden goes before everything else: neither value is shown, even if the event carries one,
    // and the absent new value tells the display that it is withheld.
    if (field.hidden.value_or(false))
        return {field.name, label, ChangeHistoryFieldChange::Old::none(), std::nullopt};
    const auto shown = [&](const std::optional<JSONValue> &value, std::optional<bool> truncated) -> QString {
        // The ellipsis marks a value that the server has shortened.
        return ChangeHistoryText::value(value, field.name, type)
               + (truncated.value_or(false) ? u" …"_s : QString());
    };
    ChangeHistoryFieldChange::Old old = ChangeHistoryFieldChange::Old::none();
    // The flag decides, not the presence of oldValue. With oldKnown true and oldValue absent, the
    // before-value is still Known, with the text ChangeHistoryText gives for an absent value.
    if (field.oldKnown) {
        old = *field.oldKnown ? ChangeHistoryFieldChange::Old::known(shown(field.oldValue, field.oldTruncated))
                              : ChangeHistoryFieldChange::Old::unknown();
    }
    return {field.name, label, old, shown(field.newValue, field.newTruncated)};
}

/** The card lines and the link of one server event, from its page's cards and its context. */
class HistoryCardNames
{
public:
    // For a trash entry the effective type is the kind that went to the trash, so a trashed
    // contact is described like a contact. Without a rootType it is empty and matches none of the
    // kinds tested below. The four card texts are made here once, and subject() and related() only
    // choose among them.
    HistoryCardNames(const ChangeHistoryCards &cards, const ChangeHistoryContext &context,
                     const QString &entityType)
        : m_cards(cards)
        , m_context(context)
        , m_entityType(entityType)
        , m_effectiveType(entityType == "trashEntry"_L1 ? context.rootType.value_or(QString())
                                                         : entityType)
        , m_clientText(text(cards.clients, context.clientID, u"Kunde: "_s, &HistoryCardNames::clientName))
        , m_petText(text(cards.pets, context.petID, u"Tier: "_s, &HistoryCardNames::petName))
        , m_visitText(text(cards.visits, context.visitID, u"Besuch "_s, &HistoryCardNames::visitDay))
        , m_tagText(text(cards.tags, context.tagID, QString(), &HistoryCardNames::tagName))
    {
    }

    // Chooses the one card line that says what the change was about. Client and contact changes
    // name the client, tag definitions the tag, and the listed shop kinds have no subject. For the
    // rest the pet goes before the client and the client before the tag, so a visit with both ids
    // gets the "Tier: " line here and the "Kunde: " line from related().
    std::optional<QString> subject() const
    {
        if (isClientKind())
            return m_clientText;
        if (m_effectiveType == "tagDefinition"_L1)
            return m_tagText;
        if (m_effectiveType == "shopProduct"_L1 || m_effectiveType == "shopSaleLine"_L1
            || m_effectiveType == "shopStockMovement"_L1)
            return std::nullopt;
        if (m_petText)
            return m_petText;
        return m_clientText ? m_clientText : m_tagText;
    }

    QStringList related() const
    {
        QStringList lines;
        // With a pet as subject, its owner follows as a line of its own.
        if (!isClientKind() && m_clientText && m_petText)
            lines.append(*m_clientText);
        if (m_visitText)
            lines.append(*m_visitText);
        // A tag definition already has its tag as the subject, so only assignments repeat it here.
        if (m_entityType == "tagAssignment"_L1 && m_tagText)
            lines.append(*m_tagText);
        return lines;
    }

    // Tries the visit, then the pet, then the client, and links to the first whose card is active.
    // A visit that lies in the trash therefore opens its pet, or the client if the pet is not
    // active either.
    std::optional<ChangeHistoryCardLink> link() const
    {
        if (m_effectiveType == "visit"_L1 || m_entityType == "petObservation"_L1
            || m_entityType == "bookingIntake"_L1 || m_entityType == "shopSale"_L1) {
            if (const auto id = activeID(m_cards.visits, m_context.visitID))
                return ChangeHistoryCardLink::visit(*id);
        }
        // Client and contact changes pass over the pet, so a petID in their context cannot draw
        // the link away from the client.
        if (!isClientKind()) {
            if (const auto id = activeID(m_cards.pets, m_context.petID))
                return ChangeHistoryCardLink::pet(*id);
        }
        if (const auto id = activeID(m_cards.clients, m_context.clientID))
            return ChangeHistoryCardLink::client(*id);
        return std::nullopt;
    }

private:
    using Cards = QHash<QString, ChangeHistoryCards::Card>;

    bool isClientKind() const
    {
        return m_effectiveType == "client"_L1 || m_effectiveType == "contact"_L1;
    }

    // Without an id there is no line at all, but an id without a card still gives one, saying that
    // the record no longer exists. A purged card shows no name, a trashed one shows its name with
    // a remark, and any other state shows the plain name.
    static std::optional<QString> text(const Cards &cards, const std::optional<QString> &id,
                                       const QString &prefix,
                                       QString (*name)(const ChangeHistoryCards::Card &))
    {
        if (!id)
            return std::nullopt;
        const auto card = cards.constFind(*id);
        if (card == cards.cend())
            return prefix + u"nicht mehr vorhanden"_s;
        if (card->state == "purged"_L1)
            return prefix + u"endgültig gelöscht"_s;
        if (card->state == "trashed"_L1)
            return prefix + name(*card) + u" (im Papierkorb)"_s;
        return prefix + name(*card);
    }

    static std::optional<QUuid> activeID(const Cards &cards, const std::optional<QString> &id)
    {
        if (!id)
            return std::nullopt;
        const auto card = cards.constFind(*id);
        // Stricter than text(): a card in an unknown state still shows its name but cannot be
        // opened.
        if (card == cards.cend() || card->state != "active"_L1)
            return std::nullopt;
        return parseUuidText(*id);
    }

    static QString clientName(const ChangeHistoryCards::Card &card)
    {
        const QString name = card.name.value_or(QString());
        return name.isEmpty() ? u"ohne Namen"_s : name;
    }

    static QString petName(const ChangeHistoryCards::Card &card)
    {
        const QString name = card.name.value_or(QString());
        // A name of nothing but blanks counts as missing, while any other name is kept as written.
        QString text = name.trimmed().isEmpty() ? u"Ohne Namen"_s : name;
        const QString breed = card.breed.value_or(QString()).trimmed();
        if (!breed.isEmpty())
            text += u" · "_s + breed;
        return text;
    }

    static QString visitDay(const ChangeHistoryCards::Card &card)
    {
        const std::optional<CalendarDate> day =
            card.date ? CalendarDate::fromIsoString(*card.date) : std::nullopt;
        // A missing date and one that cannot be read look the same. With the prefix this reads
        // "Besuch vom" and the day, or "Besuch ohne Datum".
        return day ? u"vom "_s + day->germanDisplay() : u"ohne Datum"_s;
    }

    static QString tagName(const ChangeHistoryCards::Card &card)
    {
        // The label of the kind serves as the prefix, which is why the constructor passes an empty
        // one for tags.
        const QString kind = card.kind ? TagKind::fromRawValue(*card.kind).germanLabel()
                                       : u"Organisation"_s;
        return kind + u": "_s + card.name.value_or(QString())
               + (card.deleted.value_or(false) ? u" (gelöscht)"_s : QString());
    }

    // Held by reference, so an object of this class must not outlive the page data it was made
    // from.
    const ChangeHistoryCards &m_cards;
    const ChangeHistoryContext &m_context;
    QString m_entityType;
    QString m_effectiveType;
    std::optional<QString> m_clientText;
    std::optional<QString> m_petText;
    std::optional<QString> m_visitText;
    std::optional<QString> m_tagText;
};

} // namespace

// Gives one entry per event in page order. Cards and devices are shared by the whole page, so an
// event has to be shown with those of its own page.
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
                                                    const ChangeHistoryCards &cards,
                                                    const QHash<QString, ChangeHistoryDevice> &devices,
                                                    const std::optional<QString> &thisDeviceID)
{
    const QString &type = event.entityType;
    const ChangeHistoryContext &context = event.context;
    const HistoryCardNames names(cards, context, type);

    ChangeHistoryEntry made;
    made.id = u"server-"_s + QString::number(event.cursor);
    made.source = ChangeHistoryEntry::ServerSource{event.cursor};
    // An action text this program does not know falls back on the mutation kind: "create" gives
    // Create, anything else Update.
    made.action = enumFromRawValue<ChangeHistoryAction>(event.action)
                      .value_or(event.operation == "create"_L1 ? ChangeHistoryAction::Create
                                                               : ChangeHistoryAction::Update);
    made.area = ChangeHistoryArea::of(type);
    made.entityType = type;
    made.subject = names.subject();
    made.related = names.related();
    made.link = names.link();

    for (const ChangeHistoryField &field : event.fields) {
        // Technical keys are dropped before the note is chosen. An update that changed only
        // "updatedAt" therefore has no fields left and gets the note on a change without visible
        // fields.
        if (isTechnicalKey(field.name, type))
            continue;
        made.fields.append(serverFieldChange(field, type));
    }

    std::optional<QString> note;
    // The purge of a trash entry itself gets no such note.
    if (made.action == ChangeHistoryAction::Purge && type != "trashEntry"_L1)
        note = u"Nach der endgültigen Löschung (7 Tage im Papierkorb) sind Inhalte dieses Eintrags nicht mehr gespeichert."_s;
    else if (made.action == ChangeHistoryAction::Update && made.fields.isEmpty())
        note = u"Ohne sichtbare Feldänderung (z. B. ein Feld, das diese App-Version nicht kennt)."_s;
    // The booking number follows an existing note after a dot, or stands alone as "Buchung Nr.
    // 12".
    if (context.booking) {
        const QString booking = u"Buchung Nr. "_s + QString::number(*context.booking);
        note = note ? *note + u" · "_s + booking : booking;
    }
    made.note = note;

    // The id is looked up as sent and then in upper case, since the keys of the hash are compared
    // exactly.
    auto device = devices.constFind(event.deviceID);
    if (device == devices.cend())
        device = devices.constFind(event.deviceID.toUpper());
    made.deviceID = event.deviceID;
    made.deviceText = deviceText(event.deviceID, device == devices.cend() ? nullptr : &*device,
                                 thisDeviceID);

    // A purge keeps no time of change, so the time shown and the period filter use the server's
    // recording time for it.
    if (made.action != ChangeHistoryAction::Purge && event.changedAt)
        made.changedAt = IsoInstant::parseAllowingFraction(*event.changedAt);
    made.recordedAt = IsoInstant::parseAllowingFraction(event.recordedAt);

    // The kind comes from the tag's card; without a tag id or a card it stays absent and title()
    // is called without one.
    std::optional<QString> tagKind;
    if (context.tagID) {
        const auto tag = cards.tags.constFind(*context.tagID);
        if (tag != cards.tags.cend())
            tagKind = tag->kind;
    }
    made.title = ChangeHistoryText::title(type, made.action, context.rootType, tagKind);
    return withDisplayTexts(std::move(made));
}

// Names who made a change. The server's services have fixed texts, and a device shows its label,
// with a remark if it is this one. Without a device record, or with an unknown kind, only the id
// comparison is left, which ignores letter case and gives "Dieses Gerät" or "Unbekanntes Gerät".
QString ChangeHistoryPresentation::deviceText(const QString &deviceID, const ChangeHistoryDevice *device,
                                              const std::optional<QString> &thisDeviceID)
{
    const bool isThisDevice =
        thisDeviceID && thisDeviceID->compare(deviceID, Qt::CaseInsensitive) == 0;
    if (device) {
        if (device->kind == "cleanup"_L1)
            return u"Server: Papierkorb-Bereinigung"_s;
        if (device->kind == "service"_L1)
            return u"Server: Terminübernahme"_s;
        if (device->kind == "device"_L1) {
            const QString label = device->label.value_or(QString());
            return (label.isEmpty() ? u"Gerät ohne Namen"_s : label)
                   + (isThisDevice ? u" (dieses Gerät)"_s : QString());
        }
    }
    return isThisDevice ? u"Dieses Gerät"_s : u"Unbekanntes Gerät"_s;
}

// Finishes an entry of either source: first it brings the texts into display form, then it derives
// the search and time texts from them. Texts set after this call would be neither converted nor
// found by the search.
ChangeHistoryEntry ChangeHistoryPresentation::withDisplayTexts(ChangeHistoryEntry entry)
{
    // Server and payload texts may hold anything; rows and details show them as plain text.
    entry.title = historyLine(entry.title);
    entry.deviceText = historyLine(entry.deviceText);
    if (entry.subject)
        entry.subject = historyLine(*entry.subject);
    for (QString &line : entry.related)
        line = historyLine(line);
    if (entry.note)
        entry.note = IntakeDisplayText::block(*entry.note);
    for (ChangeHistoryFieldChange &field : entry.fields) {
        field.label = historyLine(field.label);
        if (field.newValue)
            field.newValue = IntakeDisplayText::block(*field.newValue);
        // Old has no setters, so the converted text needs a new Known value; the other two kinds
        // carry no text and stay as they are.
        if (field.old.kind() == ChangeHistoryFieldChange::Old::Kind::Known)
            field.old = ChangeHistoryFieldChange::Old::known(IntakeDisplayText::block(field.old.text()));
    }

    // Absent texts join as empty ones, and normalForm() collapses the extra blanks. The filter
    // looks up its words in this string, so a text left out here cannot be found.
    QStringList parts{entry.title, entry.subject.value_or(QString()), entry.deviceText,
                      entry.note.value_or(QString())};
    parts += entry.related;
    for (const ChangeHistoryFieldChange &field : std::as_const(entry.fields)) {
        parts << field.label << field.newValue.value_or(QString());
        if (field.old.kind() == ChangeHistoryFieldChange::Old::Kind::Known)
            parts << field.old.text();
    }
    entry.searchText = SearchNormalizer::normalForm(parts.join(u' '));

    // Must choose the time as ChangeHistoryFilter::matches() does, or the period filter would go
    // by another time than the one shown.
    const std::optional<QDateTime> &shown = entry.changedAt ? entry.changedAt : entry.recordedAt;
    entry.timeText = shown ? TimestampFormatting::display(*shown) : u"ohne Zeit"_s;
    entry.changedAtText = entry.changedAt ? std::optional(TimestampFormatting::precise(*entry.changedAt))
                                          : std::nullopt;
    entry.recordedAtText = entry.recordedAt
                               ? std::optional(TimestampFormatting::precise(*entry.recordedAt))
                               : std::nullopt;
    return entry;
}

// Valid JSON that is not an object gives an empty envelope too, as an unreadable payload does.
JSONValue::Object ChangeHistoryPresentation::envelope(const PendingMutationRecord &record)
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

// Parses the payload on each call; a caller that already has the envelope saves this with the
// other overload.
JSONValue::Object ChangeHistoryPresentation::entityObject(const PendingMutationRecord &record)
{
    return entityObject(record, envelope(record));
}

JSONValue::Object ChangeHistoryPresentation::entityObject(const PendingMutationRecord &record,
                                                          const JSONValue::Object &envelope)
{
    // The entity lies in the envelope under the wire name of its kind, beside "changedFields". If
    // it is missing, the result is an empty object.
    return objectMember(envelope, enumRawValue(record.entityType));
}

ChangeHistoryEntry ChangeHistoryPresentation::localEntry(const PendingMutationRecord &record,
                                                         const LocalNames &names,
                                                         const QString &thisDevice)
{
    return localEntry(record, envelope(record), names, thisDevice);
}

// Builds the entry of an outbox row from an envelope already parsed, which must be that of the
// same record. deviceID and recordedAt stay absent, because the server has not confirmed the
// change.
ChangeHistoryEntry ChangeHistoryPresentation::localEntry(const PendingMutationRecord &record,
                                                         const JSONValue::Object &envelope,
                                                         const LocalNames &names,
                                                         const QString &thisDevice)
{
    const QString type = enumRawValue(record.entityType);
    const JSONValue::Object entity = objectMember(envelope, type);
    const bool create = record.operation == MutationOperation::Create;

    ChangeHistoryEntry entry;
    // The operation id makes the entry's id, so it stays the same while the state of the row
    // changes.
    entry.id = u"local-"_s + uuidUpperText(record.operationID);
    entry.source = ChangeHistoryEntry::LocalSource{record.localSequence, record.state};
    entry.action = localAction(record, entity);
    entry.area = ChangeHistoryArea::of(type);
    entry.entityType = type;
    entry.deviceText = thisDevice;
    // The time of queueing stands for the time of change.
    entry.changedAt = record.enqueuedAt;
    entry.title = ChangeHistoryText::title(type, entry.action, stringMember(entity, u"rootType"_s),
                                           std::nullopt);
    entry.subject = names.subject;
    entry.related = names.related;
    entry.link = names.link;
    entry.note = localNote(record.state);

    for (const QString &name : fieldNames(record, envelope, entity)) {
        if (isTechnicalKey(name, type))
            continue;
        const std::optional<JSONValue> value = member(entity, name);
        // Only a create leaves out empty values. In an update an emptied field is a change of its
        // own and has to be listed.
        if (create && !isFilled(value))
            continue;
        // A create has no before-value to show. An update had one, but it is not read from the
        // payload, so it is marked unknown instead of being left out.
        entry.fields.append({name, ChangeHistoryText::fieldLabel(name, type),
                             create ? ChangeHistoryFieldChange::Old::none()
                                    : ChangeHistoryFieldChange::Old::unknown(),
                             ChangeHistoryText::value(value, name, type)});
    }
    return withDisplayTexts(std::move(entry));
}

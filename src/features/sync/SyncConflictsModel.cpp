/*
 * Reads the conflicts and failed operations of the engine's repository through a SyncLedger, keeps
 * the last good result and words it in German. A new repository revision schedules a deferred
 * reload, which emits changed only if the lists or the message differ. A user's decision runs
 * inside decide, which turns a failure into the message; after a success, decided refreshes the
 * counters, reloads and starts a pass. The static functions use no member state and make the
 * labels, headers, footers and error texts.
 */
#include "features/sync/SyncConflictsModel.h"

#include "base/app/Logging.h"
#include "base/error/DecodingError.h"
#include "base/text/UuidText.h"
#include "domain/calendar/TimestampFormatting.h"
#include "domain/sync/PendingMutationRecord.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/visits/DurationInput.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"
#include "sync/MutationEnvelope.h"
#include "engine/SyncEngine.h"
#include "engine/SyncPhase.h"
#include "engine/ledger/SyncLedger.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace {

// The table is built on the first call and shared afterwards. Labels are not unique: "displayName"
// and "name" both give "Name", so a label cannot be turned back into its field.
const QHash<QString, QString> &conflictsModelLabels()
{
    static const QHash<QString, QString> labels{
        {u"displayName"_s, u"Name"_s},
        {u"city"_s, u"Ort"_s},
        {u"note"_s, u"Notiz"_s},
        {u"kind"_s, u"Art"_s},
        {u"rawValue"_s, u"Kontakt"_s},
        {u"normalizedValue"_s, u"Kontakt (normiert)"_s},
        {u"label"_s, u"Bezeichnung"_s},
        {u"sortIndex"_s, u"Reihenfolge"_s},
        {u"name"_s, u"Name"_s},
        {u"species"_s, u"Tierart"_s},
        {u"breed"_s, u"Rasse"_s},
        {u"sex"_s, u"Geschlecht"_s},
        {u"visitDate"_s, u"Datum"_s},
        {u"serviceText"_s, u"Leistung"_s},
        {u"visitNote"_s, u"Notiz zum Besuch"_s},
        {u"behaviorNote"_s, u"Verhalten"_s},
        {u"durationMinutes"_s, u"Dauer (Min.)"_s},
        {u"durationSourceText"_s, u"Dauer (Original)"_s},
        {u"amountCents"_s, u"Betrag (Cent)"_s},
        {u"tipCents"_s, u"Trinkgeld (Cent)"_s},
        {u"paymentMethod"_s, u"Zahlungsart"_s},
        {u"status"_s, u"Status"_s},
        {u"title"_s, u"Titel"_s},
        {u"text"_s, u"Text"_s},
        {u"careProducts"_s, u"Pflegeprodukte"_s},
        {u"clipperBlades"_s, u"Scherköpfe"_s},
    };
    return labels;
}

/** A signed whole number written as nothing but an optional sign and digits, within 64 bits. */
std::optional<qint64> conflictsModelWholeNumber(const QString &text)
{
    // The digits are checked by hand because toLongLong also accepts spaces around the number. A
    // lone "-" leaves nothing after the sign and is refused.
    QStringView digits = text;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits alone do not prove that the number fits: 9223372036854775808 passes the loop, but is
    // one above the largest qint64 and leaves ok false.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

/** The failed operations with their records named as the change history names them. */
QList<SyncConflictsModel::FailedOperation>
conflictsModelFailed(const CRMRepository &repository, const QList<SyncFailedOperation> &operations)
{
    // Every record and every record waited for, named in one read.
    QList<PendingMutationRecord> records;
    // Runs parallel to records: entry k holds the index of the operation that records[k] belongs
    // to, and whether that record is the one waited for. An operation adds none, one or two
    // entries, so the two lists must grow only together, in add.
    QList<std::pair<qsizetype, bool>> named;
    const auto add = [&](qsizetype i, SyncEntityType type, const QUuid &id, const QByteArray &payload,
                         bool waited) {
        PendingMutationRecord record;
        record.entityType = type;
        record.entityID = id;
        record.payload = payload;
        records.append(record);
        named.append({i, waited});
    };
    for (qsizetype i = 0; i < operations.size(); ++i) {
        const SyncFailedOperation &operation = operations.at(i);
        // Without an entity type there is nothing to look up. The operation still gets its row
        // below, with an empty record text.
        if (operation.entityType)
            add(i, *operation.entityType, operation.entityID, operation.payload, false);
        if (const auto &waiting = operation.waitingFor)
            add(i, waiting->entityType, waiting->entityID, waiting->payload, true);
    }
    // The names are matched by position, so this relies on one result for each record, in the
    // order of records.
    const QList<ChangeHistoryPresentation::LocalNames> names = repository.localHistoryNames(records);
    QList<SyncConflictsModel::FailedOperation> failed;
    failed.reserve(operations.size());
    for (const SyncFailedOperation &operation : operations)
        failed.append({operation, {}, {}});
    // Example: if operation 0 has a record and also waits for another, named holds {0, false} and
    // {0, true}. Both names then land in row 0, the first in record and the second in waitingFor.
    for (qsizetype i = 0; i < named.size(); ++i) {
        const ChangeHistoryPresentation::LocalNames &name = names.at(i);
        QStringList parts;
        if (name.subject)
            parts.append(*name.subject);
        parts.append(name.related);
        SyncConflictsModel::FailedOperation &row = failed[named.at(i).first];
        (named.at(i).second ? row.waitingFor : row.record) = parts.join(u", "_s);
    }
    return failed;
}

} // namespace

SyncConflictsModel::SyncConflictsModel(SyncEngine &engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
    // The reload below runs before anyone can connect to changed, so an owner has to fetch the
    // first lists and message itself.
    connect(&engine.repository(), &CRMRepository::revisionChanged, this,
            &SyncConflictsModel::scheduleReload);
    reload();
}

SyncConflictsModel::~SyncConflictsModel() = default;

const SyncConflictRecord *SyncConflictsModel::conflict(const QUuid &conflictID) const
{
    // The pointer leads into m_conflicts and is good only until a reload replaces that list.
    for (const SyncConflictRecord &record : m_conflicts) {
        if (record.id == conflictID)
            return &record;
    }
    return nullptr;
}

void SyncConflictsModel::scheduleReload()
{
    // A sync pass commits many times in a row; one read after the burst is enough.
    if (m_reloadScheduled)
        return;
    m_reloadScheduled = true;
    // The zero timer fires once control is back in the event loop, and not at all if this object
    // is gone by then. The flag is cleared before the read, so a commit during it can schedule
    // another. The revision check saves the read when a decision has already reloaded; after a
    // failed read the loaded revision is empty, differs from every number and so lets the read
    // happen.
    QTimer::singleShot(0, this, [this] {
        m_reloadScheduled = false;
        if (m_loadedRevision != m_engine.repository().revision())
            reload();
    });
}

void SyncConflictsModel::reload()
{
    // The revision is taken before the read. If a commit slips in between, the stored number is
    // too old and causes one read more; taken afterwards, it could hide that commit.
    const qint64 revision = m_engine.repository().revision();
    QList<SyncConflictRecord> conflicts;
    QList<FailedOperation> failed;
    std::optional<QString> message;
    try {
        // Both reads go into locals, so an exception in the second cannot leave new conflicts
        // beside old failed operations.
        SyncLedger ledger(m_engine.repository());
        conflicts = ledger.conflicts(false);
        failed = conflictsModelFailed(m_engine.repository(), ledger.failedOperations());
    } catch (...) {
        qCWarning(lcApp, "The sync conflicts could not be read");
        message = UserFacingMessage::text(std::current_exception());
    }
    if (message) {
        // The list keeps what it showed.
        m_loadedRevision.reset();
    } else {
        m_loadedRevision = revision;
    }
    // A commit that touches neither list ends here without a signal, which spares the views a
    // reset. If the lists are equal but an old message is to be cleared, changed is still emitted.
    const bool listChanged = !message && (conflicts != m_conflicts || failed != m_failed);
    if (!listChanged && message == m_message)
        return;
    if (listChanged) {
        m_conflicts = std::move(conflicts);
        m_failed = std::move(failed);
    }
    // A successful read also clears a message that a failed decision left behind.
    m_message = std::move(message);
    Q_EMIT changed();
}

// The decision reports in two ways: false means there was nothing left to decide, an exception
// means it failed. Both end in a message and a false result, and the caller must then not go on to
// decided.
bool SyncConflictsModel::decide(const std::function<bool()> &decision)
{
    std::optional<QString> failure;
    try {
        if (decision())
            return true;
        // A pass or another window dealt with it since the list was read.
        reload();
        failure = u"Die Änderung ist nicht mehr fehlgeschlagen. Es wurde nichts geändert."_s;
    } catch (...) {
        failure = UserFacingMessage::text(std::current_exception());
    }
    // The message is set after the reload above, because a successful read would have cleared it.
    // Failing again with the same text emits nothing.
    if (m_message != failure) {
        m_message = std::move(failure);
        Q_EMIT changed();
    }
    return false;
}

void SyncConflictsModel::decided()
{
    // The list is read directly and not through the timer, so it is up to date before the pass
    // starts. A timer that is already waiting then finds its revision loaded and skips its read.
    m_engine.refreshCounts();
    reload();
    // What the decision queued is sent at once; the engine joins a pass that already runs.
    m_engine.run(false, false);
}

void SyncConflictsModel::resolve(const QUuid &conflictID, bool keepLocal)
{
    // No result of the ledger's resolve is used here, so the decision counts as made unless it
    // throws.
    if (decide([&] {
            SyncLedger(m_engine.repository()).resolve(conflictID, keepLocal);
            return true;
        }))
        decided();
}

void SyncConflictsModel::retryFailed(const QUuid &operationID)
{
    // A false from the ledger leads to the message in decide, and no pass is started.
    if (decide([&] { return SyncLedger(m_engine.repository()).retryFailed(operationID); }))
        decided();
}

void SyncConflictsModel::discardFailed(const QUuid &operationID)
{
    // Letting an operation go ends in decided too, so a pass starts here just as after a retry.
    if (decide([&] { return SyncLedger(m_engine.repository()).discardFailed(operationID); }))
        decided();
}

QString SyncConflictsModel::label(const QString &fieldName)
{
    return conflictsModelLabels().value(fieldName, fieldName);
}

QString SyncConflictsModel::value(const QString &fieldName, const QString &text)
{
    if (fieldName != u"durationMinutes")
        return text;
    // "90" becomes "90 (…)" with the text from DurationInput in the brackets. An empty or
    // non-numeric value such as "1,5" is returned as it came.
    const std::optional<qint64> minutes = conflictsModelWholeNumber(text);
    if (!minutes)
        return text;
    return text + u" ("_s + DurationInput::display(*minutes) + u")"_s;
}

QString SyncConflictsModel::header(const SyncConflictRecord &conflict)
{
    // Four characters are for the eye only. Two records can share them, so code must go by the
    // full id.
    return germanLabel(conflict.entityType) + u" · Nr. "_s + uuidUpperText(conflict.entityID).left(4)
        + u" · Serverstand "_s + QString::number(conflict.serverRevision);
}

QString SyncConflictsModel::footer(const SyncConflictRecord &conflict)
{
    // The button name inside the text is a fixed string, so renaming the button means changing it
    // here too.
    return u"Erkannt: "_s + TimestampFormatting::display(conflict.detectedAt)
        + u". „Lokale Fassung behalten“ sendet eine neue Änderung, die erneut geprüft wird; "
          u"ändert jemand den Datensatz inzwischen wieder, erscheint ein neuer Konflikt."_s;
}

QString SyncConflictsModel::errorText(const QString &code)
{
    // The codes with a wording of their own are tested before the general case, which would
    // describe them as refused by the server.
    if (code.isEmpty())
        return u"Vom Server abgelehnt, ohne Angabe eines Grundes."_s;
    if (code == SyncLedger::localOnlyCode)
        return u"Nur auf diesem Computer"_s;
    if (code == u"no_base_revision")
        return u"Nicht gesendet: Der Server kennt diesen Eintrag noch nicht."_s;
    // This wording serves when the awaited record has no name; with a name, the list model uses
    // waitingText instead.
    if (SyncLedger::parentNotTaken(code))
        return u"Nicht gesendet: Wartet auf einen Eintrag, den der Server nicht angenommen hat."_s;
    if (code == u"parent_missing")
        return u"Nicht übernommen: Der Server hat den Eintrag nicht mehr, zu dem diese Änderung "
               u"gehört."_s;
    if (code == u"corrupt_outbox_entry")
        return u"Nicht gesendet: Die gespeicherte Änderung ist beschädigt und lässt sich nicht "
               u"lesen."_s;
    // The server's code and, after a colon, the field it refused. A code without German words
    // follows the sentence instead of standing in it.
    const qsizetype colon = code.indexOf(u':');
    // For "invalid:displayName" the reason is "invalid" and the field part reads ", Feld „Name“".
    // Without a colon the whole code is the reason and the field part is empty.
    const QString reason = colon < 0 ? code : code.left(colon);
    const QString field = colon < 0 ? QString() : u", Feld „"_s + label(code.mid(colon + 1)) + u"“"_s;
    // Getting the reason back unchanged is taken to mean that there are no German words for it.
    const QString known = SyncPhase::codeText(reason);
    // A code such as ":note" has a field but no reason and gives "Vom Server abgelehnt, Feld
    // „Notiz“.".
    if (reason.isEmpty())
        return u"Vom Server abgelehnt"_s + field + u"."_s;
    if (known != reason)
        return u"Vom Server abgelehnt: "_s + known + field + u"."_s;
    return u"Vom Server abgelehnt"_s + field + u". Angabe des Servers: "_s + reason;
}

QString SyncConflictsModel::waitingText(const QString &name)
{
    return u"Nicht gesendet: Wartet auf einen Eintrag, den der Server nicht angenommen hat ("_s
        + name + u")."_s;
}

QString SyncConflictsModel::header(const SyncFailedOperation &operation)
{
    // The type is optional; an operation without one is headed by the neutral word "Eintrag".
    const QString kind = operation.entityType ? germanLabel(*operation.entityType) : u"Eintrag"_s;
    return kind + u" · Nr. "_s + uuidUpperText(operation.entityID).left(4)
        + u" · nicht übertragen"_s;
}

QString SyncConflictsModel::changeText(const SyncFailedOperation &operation)
{
    // Creation is answered before the payload is decoded, so a new record is named as such even if
    // its payload cannot be read.
    if (operation.operation == u"create")
        return u"Neu angelegt"_s;
    QStringList fields;
    // Either decoding failure leaves the list empty. It then gets the same text as a payload that
    // decodes but names no changed field.
    try {
        fields = MutationEnvelope::decodeStored(operation.payload).changedFields;
    } catch (const DecodingError &) {
    } catch (const MutationEnvelope::DecodingFailure &) {
    }
    if (fields.isEmpty())
        return u"nicht lesbar"_s;
    QStringList labels;
    // The const view keeps the loop from detaching the Qt list.
    for (const QString &field : std::as_const(fields))
        labels.append(label(field));
    return labels.join(u", "_s);
}

QString SyncConflictsModel::footer(const SyncFailedOperation &operation)
{
    // The text has up to three parts: the time, left out if unknown, what sending again does, and
    // what discarding does. Waiting is tested before the code "no_base_revision", so an operation
    // with both gets the sentence about the record it waits for.
    QString text;
    if (operation.failedAt)
        text = u"Fehlgeschlagen: "_s + TimestampFormatting::display(*operation.failedAt) + u". "_s;
    // A change that cannot go alone goes again with the record it needs.
    if (operation.waitingFor)
        text += u"„Erneut senden“ schickt sie noch einmal, zusammen mit dem Eintrag, auf den sie "
                u"wartet. "_s;
    else if (operation.errorCode == u"no_base_revision")
        text += u"„Erneut senden“ schickt den Eintrag noch einmal ganz, mit dieser Änderung. "_s;
    else
        text += u"„Erneut senden“ schickt dieselbe Änderung noch einmal. "_s;
    // A record the server never had has no server version to go back to.
    if (operation.operation == u"create" || operation.errorCode == u"no_base_revision")
        return text
            + u"„Verwerfen“ gibt sie auf; der Eintrag und was daran hängt bleiben nur auf diesem "
              u"Computer und werden nicht gesendet."_s;
    // Reached only by a change that is neither a creation nor marked "no_base_revision", so there
    // can be server values to go back to.
    return text
        + u"„Verwerfen“ gibt sie auf und setzt die darin geänderten Felder auf den Stand des "
          u"Servers zurück; ist dieser hier nicht bekannt, sendet es sie mit ihrem jetzigen Wert "
          u"neu. Spätere Änderungen und die anderer Geräte bleiben erhalten."_s;
}

#include "moc_SyncConflictsModel.cpp"

#pragma once

#include "domain/intake/BookingIntakeRecord.h"
#include "domain/intake/IntakeDecision.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/BookingIntakePayloadV5.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

class EntityDescription;
class RowScan;

/**
 * A booking the server took over from the salon's online calendar. The snapshot applier inserts
 * the row with its identity and writes the rest through apply(); identity (id, connectorID,
 * sourceBookingID) never changes once saved. Five attributes hold JSON documents, written
 * with sorted keys and read back leniently: an unreadable document reads as none.
 */
class BookingIntakeMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("BookingIntake");
    enum Attribute : int {
        Id, ConnectorID, SourceBookingID, State, ReasonCode, Privacy, SourceStatus, SourcePresence,
        SnapshotJSON, VisitDate, StartAt, EndAt, ClientID, PetID, VisitID, SectionID, LinkKind,
        CandidatesJSON, SuggestionsJSON, SourceChanged, ChangeReason, ChangedFieldsJSON,
        DecisionJSON, DecisionResult, CreatedAt, UpdatedAt, LocalVersion, ServerRevision,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QUuid> connectorID() const { return value(ConnectorID).toUuid(); }
    void setConnectorID(const QUuid &id) { setValue(ConnectorID, id); }
    qint64 sourceBookingID() const { return value(SourceBookingID).toInt64().value_or(0); }
    void setSourceBookingID(qint64 number) { setValue(SourceBookingID, number); }
    std::optional<QString> state() const { return value(State).toText(); }
    std::optional<QByteArray> snapshotJSON() const { return value(SnapshotJSON).toBlob(); }
    std::optional<QByteArray> decisionJSON() const { return value(DecisionJSON).toBlob(); }
    std::optional<QString> decisionResult() const { return value(DecisionResult).toText(); }

    /** Throws CRMError::corruptRecord(bookingIntake) without id, connector, state, privacy,
     *  presence or the two dates. */
    BookingIntakeRecord makeRecord() const;
    /** The columns to scan for makeRecord(const RowScan &), in Attribute order. */
    static const QStringList &scanColumns();
    /**
     * The record of a row scanned with scanColumns(). Stricter than makeRecord(): a JSON
     * column that holds data but cannot be read refuses the row as well.
     */
    static BookingIntakeRecord makeRecord(const RowScan &scan);
    /** State and visit day as stored; unreadable lists stay absent. Throws as makeRecord. */
    BookingIntakePayloadV5 makePayload() const;
    /**
     * Writes the payload's server fields; never the identity or the sync columns. An absent
     * value clears its attribute. Throws EncodingError when a document cannot be written.
     */
    void apply(const BookingIntakePayloadV5 &payload);
    /** Stores the user's decision and clears the last decision result. */
    void setDecision(const IntakeDecision &decision);

protected:
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    BookingIntakeMO() : SyncedStoredObject(CreatedAt) {}

    std::optional<QString> text(Attribute attribute) const { return value(attribute).toText(); }
    std::optional<QUuid> uuid(Attribute attribute) const { return value(attribute).toUuid(); }
    std::optional<QDateTime> instant(Attribute attribute) const { return value(attribute).toInstant(); }
    std::optional<QByteArray> blob(Attribute attribute) const { return value(attribute).toBlob(); }
};

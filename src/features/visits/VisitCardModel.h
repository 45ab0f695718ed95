#pragma once

#include "domain/intake/BookingIntakeRecord.h"
#include "domain/pets/facts/PetFactRecord.h"
#include "domain/visits/VisitRecord.h"
#include "features/shared/cards/CardModel.h"
#include "features/shared/widgets/LoadState.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class CRMRepository;
class TrashSyncState;

/**
 * The visit card without widgets: what it read of one visit at the last revision and the texts
 * of its rows; the reads beside the visit's record, the flag removal and the delete are the
 * card's shared part.
 */
class VisitCardModel : public CardModel
{
    Q_OBJECT

public:
    VisitCardModel(CRMRepository &repository, const TrashSyncState &sync, const QUuid &visitID,
                   QObject *parent = nullptr);
    ~VisitCardModel() override;

    const TrashSyncState &sync() const { return m_sync; }
    const QUuid &visitID() const { return m_visitID; }

    const LoadState<VisitRecord> &state() const { return m_state; }
    /** Null until the visit is loaded. */
    const VisitRecord *visit() const { return m_state.value(); }
    const std::optional<BookingIntakeRecord> &intake() const { return m_intake; }
    const QList<PetFactRecord> &facts() const { return m_facts; }

    LoadPhase loadPhase() const override { return m_state.phase(); }
    QString failureMessage() const override { return m_state.failureMessage(); }
    /** The title(). */
    QString cardName() const override { return title(); }
    /** "Besuch im Papierkorb" or "Besuch nicht gefunden". */
    QString notFoundTitle() const override;

    // Texts

    /** "Besuch 01.03.2026", "Besuch ohne Datum" once loaded; "Besuch" before. */
    QString title() const;

    /** The pet's name or "Ohne Namen", and " · " with the trimmed breed when there is one. */
    static QString petNameAndBreed(const VisitRecord &visit);
    /** The owner's name and the status' label. */
    static QString headerSubtitle(const VisitRecord &visit);
    /** "01.03.2026" or "Ohne Datum". */
    static QString dateText(const VisitRecord &visit);
    /** The stored text unchanged, "—" when absent or empty. */
    static QString textOrDash(const std::optional<QString> &text);
    /** The minutes in hours and minutes, or "unbekannt". */
    static QString durationText(const VisitRecord &visit);
    /** The amount in euros, or "unbekannt"; 0 cents is a known amount. */
    static QString centsText(const std::optional<qint64> &cents);
    /** "Beträge (EUR)" */
    static QString amountsTitle(const VisitRecord &visit);
    /** The value and, unless the fact is active, its status in brackets. */
    static QString valueWithStatus(const PetFactRecord &fact, const QString &value);
    /** "Buchung Nr. 4711 im Termineingang" */
    static QString intakeLinkText(const BookingIntakeRecord &intake);
    /** Only for a booking gone from the online calendar. */
    static std::optional<QString> intakeGoneNote(const BookingIntakeRecord &intake);

    /** A value row of a section. */
    struct FactRow
    {
        QString label;
        QString value;
        /** Where it came from; empty in the booking section. */
        QString origin;

        friend bool operator==(const FactRow &, const FactRow &) = default;
    };
    /** The weight, age and rabies facts of the visit in the order read, whatever their status. */
    QList<FactRow> bookingFactRows() const;
    /** The visit's own facts without booking and not rejected, most current first. */
    QList<FactRow> visitFactRows() const;

    /** The pet row: the name, " · " and the breed when there is one, " · " and the owner. */
    struct PetLine
    {
        QString name;
        QString breedSuffix;
        QString ownerSuffix;

        friend bool operator==(const PetLine &, const PetLine &) = default;
    };
    static PetLine petLine(const VisitRecord &visit);

    /** Shown where the server offers the field, and always when the visit has a value. */
    bool showsCareProducts() const;
    bool showsClipperBlades() const;

    static QString deleteTitle();

Q_SIGNALS:
    /** The intake or the facts changed. */
    void bookingChanged();

protected:
    bool readDetail() override;
    void announceDetail() override;

private:
    const TrashSyncState &m_sync;
    QUuid m_visitID;
    LoadState<VisitRecord> m_state;
    std::optional<BookingIntakeRecord> m_intake;
    QList<PetFactRecord> m_facts;
    bool m_bookingMoved = false;
};

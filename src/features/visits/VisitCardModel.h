#pragma once

#include "domain/intake/BookingIntakeRecord.h"
#include "domain/legacy/ImportSourceRecordSnapshot.h"
#include "domain/pets/facts/PetFactRecord.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/CardTags.h"
#include "domain/visits/VisitRecord.h"
#include "features/shared/widgets/LoadState.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

class CRMRepository;
class MainNavigation;
class TrashDeletionFlow;
class TrashSyncState;

/**
 * The visit card without widgets: what it read of one visit at the last revision, the texts of
 * its rows, the flag removal of its header and its delete with the way off the card afterwards.
 * Reads once per repository revision and only while the card is shown; a reload reads only this
 * visit's rows. Every action names the visit by id.
 */
class VisitCardModel : public QObject
{
    Q_OBJECT

public:
    VisitCardModel(CRMRepository &repository, const TrashSyncState &sync, const QUuid &visitID,
                   QObject *parent = nullptr);
    ~VisitCardModel() override;

    CRMRepository &repository() const { return m_repository; }
    const TrashSyncState &sync() const { return m_sync; }
    const QUuid &visitID() const { return m_visitID; }
    SectionOwner owner() const { return SectionOwner::visit(m_visitID); }

    // What the last reload read

    const LoadState<VisitRecord> &state() const { return m_state; }
    /** Null until the visit is loaded. */
    const VisitRecord *visit() const { return m_state.value(); }
    /** Only picks the not-found title. */
    bool inTrash() const { return m_inTrash; }
    /** After a failed read the tags of the last good one, so an important flag stays in sight. */
    const CardTags &tags() const { return m_tags; }
    const QList<ImportSourceRecordSnapshot> &importRecords() const { return m_importRecords; }
    const std::optional<BookingIntakeRecord> &intake() const { return m_intake; }
    const QList<PetFactRecord> &facts() const { return m_facts; }

    /** The failed flag removal; only the next removal changes it. */
    const std::optional<QString> &tagMessage() const { return m_tagMessage; }
    /** The lines under the header: the failed removal, then each failed read. */
    QStringList notices() const;

    // Texts

    /** "Besuch 01.03.2026", "Besuch ohne Datum" once loaded; "Besuch" before. */
    QString title() const;
    /** "Besuch im Papierkorb" or "Besuch nicht gefunden". */
    QString notFoundTitle() const;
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

    // Lifecycle

    /** A shown card reads when the revision moved since its last good read. */
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();

    // Actions

    /** "Hinweis erledigt": takes the flag off the card, keeping its assignment as done. */
    void removeFlag(const QUuid &definitionID, const SectionOwner &owner);

    TrashDeletionFlow &deletionFlow() const { return *m_deletion; }
    struct DeleteLook
    {
        bool enabled = false;
        QString toolTip;

        friend bool operator==(const DeleteLook &, const DeleteLook &) = default;
    };
    /** The gate's look, disabled too until the visit is loaded; asked anew on every call. */
    DeleteLook deleteLook() const;
    /** "Besuch löschen …": the question, or a refusal or failed preview as deleteFailure(). */
    void requestDeletion();
    const std::optional<QString> &deleteFailure() const { return m_deleteFailure; }
    void dismissDeleteFailure();
    /** After the move: pops a pushed card or clears the selection that showed this visit. */
    void leaveCard(MainNavigation *navigation) const;

    static QString deleteTitle();
    static QString editTitle();

Q_SIGNALS:
    /** The load state or the not-found title changed. */
    void stateChanged();
    void tagsChanged();
    void importRecordsChanged();
    /** The intake or the facts changed. */
    void bookingChanged();
    void noticesChanged();
    void deleteFailureChanged();

private:
    void revisionChanged();

    CRMRepository &m_repository;
    const TrashSyncState &m_sync;
    QUuid m_visitID;
    TrashDeletionFlow *m_deletion;

    LoadState<VisitRecord> m_state;
    bool m_inTrash = false;
    CardTags m_tags;
    QList<ImportSourceRecordSnapshot> m_importRecords;
    std::optional<BookingIntakeRecord> m_intake;
    QList<PetFactRecord> m_facts;
    std::optional<QString> m_tagMessage;
    /** One line per failed side read, in the order read. */
    QStringList m_readErrors;
    std::optional<QString> m_deleteFailure;

    std::optional<qint64> m_loadedRevision;
    bool m_shown = false;
};

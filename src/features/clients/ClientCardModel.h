#pragma once

#include "domain/clients/ClientDetail.h"
#include "domain/legacy/ImportSourceRecordSnapshot.h"
#include "domain/sections/SectionOwner.h"
#include "domain/statistics/CardSummary.h"
#include "domain/tags/CardTags.h"
#include "features/shared/widgets/LoadState.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class CRMRepository;
class MainNavigation;
class TrashDeletionFlow;
class TrashSyncState;

/**
 * The client card without widgets: what it read of one client at the last revision, the texts
 * of its rows, the flag removal of its header and its delete with the way off the card
 * afterwards. Reads once per repository revision and only while the card is shown; a card
 * shown again after a change reads anew. A reload reads only this client's rows, never the
 * whole store. Every action names the client by id.
 */
class ClientCardModel : public QObject
{
    Q_OBJECT

public:
    ClientCardModel(CRMRepository &repository, const TrashSyncState &sync, const QUuid &clientID,
                    QObject *parent = nullptr);
    ~ClientCardModel() override;

    CRMRepository &repository() const { return m_repository; }
    const QUuid &clientID() const { return m_clientID; }
    SectionOwner owner() const { return SectionOwner::client(m_clientID); }

    // What the last reload read

    const LoadState<ClientDetail> &state() const { return m_state; }
    /** Null until the client is loaded. */
    const ClientDetail *detail() const { return m_state.value(); }
    /** Only picks the not-found title. */
    bool inTrash() const { return m_inTrash; }
    /** After a failed read the tags of the last good one, so an important flag stays in sight. */
    const CardTags &tags() const { return m_tags; }
    /** Present whenever the visits could be read, also for a client without visits. */
    const std::optional<CardSummary> &summary() const { return m_summary; }
    const QList<ImportSourceRecordSnapshot> &importRecords() const { return m_importRecords; }

    /** The failed flag removal; only the next removal changes it. */
    const std::optional<QString> &tagMessage() const { return m_tagMessage; }
    const std::optional<QString> &tagError() const { return m_tagError; }
    const std::optional<QString> &summaryError() const { return m_summaryError; }
    const std::optional<QString> &importError() const { return m_importError; }
    /** The lines under the header: the failed removal, then each failed read. */
    QStringList notices() const;

    // Texts

    /** The loaded client's name, "Ohne Namen" when blank, "Kunde" until loaded. */
    QString clientName() const;
    /** "Kunde im Papierkorb" or "Kunde nicht gefunden". */
    QString notFoundTitle() const;
    /** The city, "2 Hunde", "1 Katze", joined by " · "; empty when there is none of these. */
    static QString clientSubtitle(const ClientDetail &detail);
    /** The kind, and " · " with the label when there is one. */
    static QString contactLabel(const ContactRecord &contact);
    /** "Tiere (3)" */
    static QString petsHeader(const ClientDetail &detail);

    /** One pet row: two lines, the second in two styles. */
    struct PetRow
    {
        QUuid id;
        QString symbolName;
        QString name;
        /** " · " and the trimmed breed; empty without a breed. */
        QString breedSuffix;
        /** Species, and the sex unless unknown. */
        QString kind;
        /** " · 1 Besuch", and " · Nr. 1A2B" for a pet that looks like another. */
        QString detailSuffix;

        QString firstLine() const { return name + breedSuffix; }
        QString secondLine() const { return kind + detailSuffix; }

        friend bool operator==(const PetRow &, const PetRow &) = default;
    };
    static PetRow petRow(const PetRecord &pet, bool showsReference);
    /** The pets whose name and breed (or species) another pet of the client shares. */
    static QSet<QUuid> ambiguousPets(const QList<PetRecord> &pets);
    /** The loaded client's pets in order; none until loaded. */
    QList<PetRow> petRows() const;

    // Lifecycle

    /** A shown card reads when the revision moved since its last good read. */
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();

    // Actions

    /** "Hinweis erledigt": takes the flag off the card, keeping its assignment as done. */
    void removeFlag(const QUuid &definitionID, const SectionOwner &owner);

    /** The flow that asks, moves to the trash and reports a failed move. */
    TrashDeletionFlow &deletionFlow() const { return *m_deletion; }
    struct DeleteLook
    {
        bool enabled = false;
        QString toolTip;

        friend bool operator==(const DeleteLook &, const DeleteLook &) = default;
    };
    /** The gate's look, disabled too until the client is loaded; asked anew on every call. */
    DeleteLook deleteLook() const;
    /** "Kunde löschen …": the question, or a refusal or failed preview as deleteFailure(). */
    void requestDeletion();
    /** For the "Nicht gespeichert" alert. */
    const std::optional<QString> &deleteFailure() const { return m_deleteFailure; }
    void dismissDeleteFailure();
    /**
     * After the move: pops a pushed card, or clears the selection that showed this client. A
     * card window has no main navigation and stays, showing the client in the trash.
     */
    void leaveCard(MainNavigation *navigation) const;

    static QString deleteTitle();
    static QString editTitle();

Q_SIGNALS:
    /** The load state or the not-found title changed. */
    void stateChanged();
    void tagsChanged();
    void summaryChanged();
    void importRecordsChanged();
    void noticesChanged();
    void deleteFailureChanged();

private:
    void revisionChanged();
    void setDeleteFailure(const QString &text);

    CRMRepository &m_repository;
    QUuid m_clientID;
    TrashDeletionFlow *m_deletion;

    LoadState<ClientDetail> m_state;
    bool m_inTrash = false;
    CardTags m_tags;
    std::optional<CardSummary> m_summary;
    QList<ImportSourceRecordSnapshot> m_importRecords;
    std::optional<QString> m_tagMessage;
    std::optional<QString> m_tagError;
    std::optional<QString> m_summaryError;
    std::optional<QString> m_importError;
    std::optional<QString> m_deleteFailure;

    std::optional<qint64> m_loadedRevision;
    bool m_shown = false;
};

#pragma once

#include "domain/legacy/ImportSummary.h"
#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportDispute.h"
#include "domain/importplan/PlannedClient.h"
#include "domain/importplan/PlannedPet.h"
#include "domain/importplan/PlannedSection.h"
#include "domain/importplan/PlannedSourceRecord.h"
#include "domain/importplan/PlannedSpeciesUpdate.h"
#include "domain/importplan/PlannedVisit.h"
#include "import/planner/KnownClient.h"
#include "import/planner/KnownPet.h"
#include "import/planner/OwnerGroup.h"
#include "import/planner/Prepared.h"
#include "import/source/ParsedExport.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>

class LegacyValues;
struct VisitFields;

/**
 * The working state of one planning run. The steps run once each, in order, and change the
 * context in place; record indexes are positions in `prepared`.
 */
class PlanningContext
{
public:
    using IDMaker = std::function<QUuid()>;

    PlanningContext(const ParsedExport &exportData, const ImportBaseline &baseline,
                    const ImportDecisions &decisions, IDMaker makeID);

    const ParsedExport &exportData;
    const ImportBaseline &baseline;
    const ImportDecisions &decisions;
    IDMaker makeID;

    QList<Prepared> prepared;
    QList<std::shared_ptr<OwnerGroup>> groups;
    QMap<QUuid, KnownClient> knownClients;
    QList<KnownPet> knownPets;
    QList<PlannedClient> clients;
    QList<PlannedPet> pets;
    QList<PlannedVisit> visits;
    QList<PlannedSpeciesUpdate> speciesUpdates;
    QList<PlannedSection> sections;
    QStringList contradictions;
    std::optional<PetSpecies> sourceSpecies;
    QList<QUuid> reusedPetIDs;
    QList<PlannedSourceRecord> sourceRecords;
    QList<ImportDispute> disputes;
    ImportSummary summary;
    QHash<int, QUuid> assignedClient;
    QHash<int, QUuid> assignedPet;

    /** The export's space id, or "unknown-space". */
    QString sourceNamespace() const;
    QString sourceKey(const QString &pageID) const;

    // Steps, in the order a run takes them.
    void loadKnownState();
    void classifyRecords();
    void resolveSourceSpecies();
    void planEmptyPages();
    void resolveSwaps();
    void buildConfidentGroups();
    void resolvePhoneClusters();
    void resolveSameNameGroups();
    void resolveRecordsWithoutFullOwner();
    void buildClientsAndPets();
    void buildVisitsAndSourceRecords();
    void planSpeciesUpdates();
    /** Leaves out the answered species question once nothing in this run takes it over. */
    void dropSettledSourceSpecies();
    void planRemarks();

    /**
     * Records the dispute with the answer in force (a stored answer that names one of the
     * options, else the suggestion), notes its id on the records and returns that answer.
     */
    QString addDispute(const QString &id, ImportDispute::Kind kind, const QStringList &details,
                       const QList<ImportDispute::Option> &options, const QString &suggested,
                       const QList<int> &records);
    /** Carries out an owner answer: "assign:<ref>", "separate", "separateEach" or anything else to defer. */
    void apply(const QString &choice, const QList<int> &records,
               const QList<std::shared_ptr<OwnerGroup>> &candidates, const QString &deferReason);

    QString describe(int record) const;
    QString describeGroup(const OwnerGroup &group) const;
    QSet<QString> phoneKeys(const OwnerGroup &group) const;
    /** The stored client the group is anchored to, if the store still has it. */
    const KnownClient *anchoredKnownClient(const OwnerGroup &group) const;

    /**
     * Stable by visit date; undated records first. Dates are compared as values: for the years
     * 1 to 9999 that is the order of their ISO texts, without making them.
     */
    QList<int> inDateOrder(QList<int> records) const;
    /** Date order, equal dates by page id. */
    QList<int> inDateAndPageOrder(QList<int> records) const;

    /** The most frequent value; a tie goes to the value seen last. */
    static std::optional<QString> mostCommon(const QStringList &values);
    static PetSex mostCommonSex(const QList<PetSex> &values);
    /** " · Status (Quelle): …" and the like, or empty; written behind other text. */
    static QString contextFragment(const LegacyValues &values);
    /**
     * The note on a pet whose records name the other kind of animal: it stays "unknown".
     * `origin`, when given, says which record the pet is planned from.
     */
    static QString keptUnknownNote(const std::optional<QString> &petName, const QString &origin,
                                   const QString &hint);
    void countVisit(const VisitFields &fields, const Prepared &record);

    /** Plans the pets of one client's live records, given in date and page order. */
    void buildPets(const QList<int> &records, const QUuid &clientID, const QString &groupRef);
    /** LegacyBreed::compatible, worked out once per pair of breeds in a run: the same breeds meet again and again. */
    bool breedsCompatible(const std::optional<QString> &a, const std::optional<QString> &b) const;
    /** Groups of records whose sexes and breeds fit together, each record in the first group it fits. */
    QList<QList<int>> splitByContradiction(const QList<int> &records) const;

private:
    QString answerInForce(const QString &id, const QList<ImportDispute::Option> &options,
                          const QString &suggested) const;

    /** Answers of breedsCompatible; only a cache, so filling it in a const function changes nothing seen. */
    mutable QHash<std::pair<QString, QString>, bool> m_breedsCompatible;
    /** Positions in knownPets by client; filled with knownPets, which only changes species later. */
    QHash<QUuid, QList<qsizetype>> m_knownPetsByClient;

    // Owner disputes: phone clusters and same names.
    bool anyGroupHasMembers(const QList<int> &positions) const;
    qsizetype anchoredGroupCount(const QList<int> &positions) const;
    /** The prefix and the groups' refs in ascending order, so the id does not depend on group order. */
    QString groupsDisputeID(const QString &prefix, const QList<int> &positions) const;
    /** Raises a dispute over whole groups: a line and the records of each, in the given order. */
    QString addGroupsDispute(const QString &id, ImportDispute::Kind kind, const QList<int> &positions,
                             const QList<ImportDispute::Option> &options, const QString &suggested);
    /** Moves the members of the other groups into the first anchored one (or the first) and returns it. */
    OwnerGroup &mergeGroups(const QList<int> &positions, QSet<int> &mergedAway);
    /** Drops the groups at the given positions, keeping the order of the others. */
    void removeGroups(const QSet<int> &positions);
    /** Some two groups have no similar owner names; a group without names is similar to none. */
    bool ownerNamesDiffer(const QList<int> &positions) const;
    /** Two of the groups hold numbers that are the same once written alike (at least 6 digits). */
    bool shareLooseNumber(const QList<int> &positions) const;

    // Records without a full owner.

    // Clients.

    // Pets.

    // Visits and source records.

    // Species updates and remarks.
};

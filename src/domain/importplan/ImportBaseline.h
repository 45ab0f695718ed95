#pragma once

#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceResolution.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/** What the store held when a plan was made: earlier imports, clients and pets. */
struct ImportBaseline
{
    struct KnownRecord
    {
        QUuid id;
        QString sourceKey;
        /** Content hash of the stored version. */
        QString contentHash;
        SourceResolution resolution = SourceResolution::Imported;
        std::optional<QString> deferReason;
        std::optional<QUuid> clientID;
        std::optional<QUuid> petID;
        std::optional<QUuid> visitID;
        /** Content hash of a changed version waiting for review. */
        std::optional<QString> pendingChangeHash;
        std::optional<SourceInterpretation> interpretation;

        friend bool operator==(const KnownRecord &, const KnownRecord &) = default;
    };

    struct CRMClient
    {
        QUuid id;
        QString displayName;
        /** In the order the repository supplies them. */
        QStringList phoneNumbers;

        friend bool operator==(const CRMClient &, const CRMClient &) = default;
    };

    struct CRMPet
    {
        QUuid id;
        QUuid clientID;
        std::optional<QString> name;
        /** Raw value of the pet's species. */
        QString species;

        friend bool operator==(const CRMPet &, const CRMPet &) = default;
    };

    /** By source key. */
    QMap<QString, KnownRecord> records;
    QList<CRMClient> crmClients;
    QList<CRMPet> crmPets;
    QHash<QUuid, QString> petSpecies;
    QSet<QUuid> existingSectionIDs;

    friend bool operator==(const ImportBaseline &, const ImportBaseline &) = default;

    /**
     * 64 lower-case hex digits of SHA-256 over the records, clients and pets in a canonical
     * order; petSpecies and existingSectionIDs do not enter it.
     */
    QString fingerprint() const;
    /** The text the fingerprint hashes. */
    QString canonicalText() const;
};

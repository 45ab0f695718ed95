#pragma once

#include "domain/backfill/LegacyBackfillInput.h"
#include "domain/legacy/LegacyField.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** A small backfill input: one client with pets, visits and source rows added per test. */
class BackfillInputBuilder
{
public:
    static QUuid id(int n);
    static CalendarDate day(const QString &iso);

    QUuid addPet(PetSpecies species = PetSpeciesValue::Dog, const QString &name = QStringLiteral("Bello"));
    QUuid addVisit(const QUuid &petID, const std::optional<QString> &isoDay = std::nullopt);
    /** An imported row of the dogs table for the pet, without cells or interpretation. */
    LegacySourceRow &addRow(const QString &sourceKey, const std::optional<QUuid> &petID,
                            const std::optional<QString> &collection = QStringLiteral("Hunde"));
    /** The same with the "Rasse" weight text the import read. */
    LegacySourceRow &addWeightRow(const QString &sourceKey, const QUuid &petID, const QString &weightText,
                                  const std::optional<QString> &collection = QStringLiteral("Hunde"));
    /** A stored fact of the pet. */
    PetFactRecord &addFact(const QUuid &petID, PetFactKindValue kind, const std::optional<QString> &isoDay,
                           PetFactSourceValue source = PetFactSourceValue::Manual,
                           PetFactStatusValue status = PetFactStatusValue::Active);

    static void setCell(LegacySourceRow &row, LegacyField field, const QString &text);
    static SourceInterpretation &interpretation(LegacySourceRow &row);

    LegacyBackfillInput input;
    QUuid clientID = id(900);

private:
    int m_next = 1;
};

#pragma once

#include "domain/importplan/ImportPlan.h"

#include <optional>

/** Plans as the import page receives them, built from names. */
class ImportPlanFixtures
{
public:
    ImportPlanFixtures() = delete;

    /** Adds a client and returns its id. */
    static QUuid addClient(ImportPlan &plan, const QString &name, bool existing = false);
    /** Adds a pet of the client with `visits` planned visits and returns its id. */
    static QUuid addPet(ImportPlan &plan, const QUuid &clientID, const std::optional<QString> &name,
                        int visits = 0, const std::optional<QString> &breed = std::nullopt);
    /** A dispute with the options "defer", "merge" and "keep" (suggested: "merge"). */
    static ImportDispute dispute(const QString &id, const QString &chosen = QStringLiteral("merge"));
    /**
     * `count` disputes spread over four kinds, in the planner's order (kind, then id): the
     * plan of a decade of salon data.
     */
    static ImportPlan manyDisputes(int count);
    /** Anna Meier with Bello (2 visits), Bernd Alt, and one dispute: something to apply. */
    static ImportPlan small();
    /** `clients` clients with a pet and a visit each, for screens and benchmarks. */
    static ImportPlan many(int clients);
};

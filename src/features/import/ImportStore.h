#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

struct ImportApplyResult;
struct ImportBaseline;
struct ImportDecisions;
struct ImportPlan;
struct ImportPlanInputs;

/**
 * What the import workflow needs of the open store. The workflow asks for one on every use
 * and keeps none, so that nothing outlives a store switch.
 */
class ImportStore
{
public:
    /** Reads baseline and answers on any thread, through a connection of its own. */
    using InputsReader = std::function<ImportPlanInputs()>;
    /** Writes a plan on any thread into the store while the session holds it closed. */
    using ClosedStoreApply = std::function<ImportApplyResult(const ImportPlan &)>;

    virtual ~ImportStore() = default;

    /** What earlier imports and the user put into the store. */
    virtual ImportBaseline baseline() = 0;
    /** The stored answers, dispute id to option id. */
    virtual ImportDecisions decisions() = 0;
    /** Stores, replaces or, without a choice, removes the answer under `key`. */
    virtual void setDecision(const QString &key, const std::optional<QString> &choice) = 0;
    /** Writes the plan in one commit after checking it still fits the store. */
    virtual ImportApplyResult apply(const ImportPlan &plan) = 0;

    /** Empty when the store can only be read here, through baseline() and decisions(). */
    virtual InputsReader inputsReader() const { return {}; }
    /** Empty when the plan can only be written here, through apply() on the open store. */
    virtual ClosedStoreApply closedStoreApply() const { return {}; }
};

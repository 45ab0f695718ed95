#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>

struct ImportBaseline;
struct ImportDecisions;
struct ImportPlan;
struct ImportSourceInfo;
struct ParsedExport;

/** Turns one parsed export into an import plan against what the store holds; touches no store. */
class ImportPlanner
{
public:
    ImportPlanner() = delete;

    /**
     * Every doubt becomes a dispute whose stored answer takes effect on the next run; records that
     * cannot be placed are deferred, never dropped. `makeID` gives every new id, in a fixed order.
     */
    static ImportPlan plan(const ParsedExport &exportData, const ImportSourceInfo &source,
                           const ImportBaseline &baseline, const ImportDecisions &decisions,
                           const std::function<QUuid()> &makeID = [] { return QUuid::createUuid(); });

    /** "cat" for a collection titled "Katzen" or "Katze", else "unknown"; no title suggests dogs. */
    static QString suggestedSpecies(const QString &collectionTitle);
};

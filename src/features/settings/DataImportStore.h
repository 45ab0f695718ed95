#pragma once

#include "domain/diagnostics/ImportDataOverview.h"

#include <QtCore/QObject>

#include <functional>

struct LegacyBackfillPlan;

/**
 * What the "Daten & Import" page reads of the open store. Every read but revision() may throw
 * the store's errors.
 */
class DataImportStore : public QObject
{
    Q_OBJECT

public:
    /** The counts of a backfill plan that the page's card sums up. */
    struct LegacyCounts
    {
        int open = 0;
        /** Facts decided (taken or rejected) but not yet written. */
        int decided = 0;
        int applied = 0;
        int rejected = 0;

        static LegacyCounts of(const LegacyBackfillPlan &plan);
        friend bool operator==(const LegacyCounts &, const LegacyCounts &) = default;
    };

    using QObject::QObject;

    /** A read of the overview on any thread, and what takes its value in afterwards, here. */
    struct OverviewRead
    {
        std::function<ImportDataOverview()> read;
        std::function<void(ImportDataOverview)> keep;
    };

    virtual qint64 revision() const = 0;
    /** The number of entries the trash lists. */
    virtual int trashCount() = 0;
    virtual ImportDataOverview importDataOverview() = 0;
    /**
     * Empty when importDataOverview() answers at once: it has the overview at hand, or the
     * store can only be read here.
     */
    virtual OverviewRead importDataOverviewRead() { return {}; }
    /** Of the store's backfill plan as it is now. */
    virtual LegacyCounts legacyCounts() = 0;

Q_SIGNALS:
    /** A commit raised the revision. */
    void revisionChanged();
};

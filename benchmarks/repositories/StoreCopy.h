#pragma once

#include "SyntheticStore.h"

#include <QtCore/QTemporaryDir>

#include <memory>

class CRMRepository;
class PersistenceController;

/**
 * A benchmark store prepared once and copied for each benchmark, so that what one benchmark
 * writes does not reach the next.
 */
class StoreCopy
{
public:
    /** A copy of the store in a temporary folder, opened with its repository. */
    struct Opened
    {
        Opened();
        ~Opened();

        QTemporaryDir dir;
        /** The copy's file. */
        QString path;
        std::unique_ptr<PersistenceController> persistence;
        std::unique_ptr<CRMRepository> repository; // goes before the store it reads
    };

    /** Copies `store`'s file into `dir`; the copy, with the ids of the original. */
    static SyntheticStore copy(const SyntheticStore &store, const QTemporaryDir &dir);
    static std::unique_ptr<Opened> open(const SyntheticStore &store);
};

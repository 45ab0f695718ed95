/*
 * Gives a benchmark its own copy of a prepared store: the file is copied into a temporary folder
 * and opened with a repository, and the returned object owns all three.
 */
#include "StoreCopy.h"

#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Defined here, where the classes behind the two unique_ptr members are complete, as deleting them
// requires.
StoreCopy::Opened::Opened() = default;
StoreCopy::Opened::~Opened() = default;

SyntheticStore StoreCopy::copy(const SyntheticStore &store, const QTemporaryDir &dir)
{
    SyntheticStore copied = store;
    copied.path = dir.filePath(u"Store/Tandor.sqlite"_s);
    // QFile::copy creates no missing folders, so this has to come first.
    QDir(dir.path()).mkpath(u"Store"_s);
    if (!QFile::copy(store.path, copied.path))
        throw std::runtime_error("the benchmark store could not be copied");
    return copied;
}

std::unique_ptr<StoreCopy::Opened> StoreCopy::open(const SyntheticStore &store)
{
    auto opened = std::make_unique<Opened>();
    // Copied into the folder `opened` owns, so the file lasts as long as the result.
    const SyntheticStore copied = copy(store, opened->dir);
    opened->path = copied.path;
    opened->persistence = copied.open();
    opened->repository = std::make_unique<CRMRepository>(*opened->persistence);
    return opened;
}

/*
 * Opens an on-disk store for tests, either new or from copied files, and puts the repository on
 * top with a clock the test controls. The members initialize in declaration order: `files`
 * supplies the path before `persistence` opens it, and `repository` comes last.
 */
#include "RepositoryStore.h"

#include "domain/tags/TagDefinitionDraft.h"
#include "persistence/model/StoreModel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// `files`' path, holding a copy of the database at `storeFile` and its log when one is named.
QString repositoryStorePath(const ModelStore &files, const QString &storeFile)
{
    // Runs while the arguments for `persistence` are evaluated, so the copy is in place before the
    // database is opened.
    if (!storeFile.isEmpty())
        RepositoryStore::copyFiles(storeFile, files.path());
    return files.path();
}

} // namespace

void RepositoryStore::copyFiles(const QString &storeFile, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    // Commits may still sit only in the log, so the main file alone could lack them. QFile::copy
    // does not overwrite an existing target.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")})
        if (QFile::exists(storeFile + suffix))
            QFile::copy(storeFile + suffix, to + suffix);
}

RepositoryStore::RepositoryStore(StoreEnvironment environment) : RepositoryStore(environment, QString())
{
}

RepositoryStore::RepositoryStore(StoreEnvironment environment, const QString &storeFile)
    : persistence(StoreModel::schema(), StoreLocation::onDisk(repositoryStorePath(files, storeFile)),
                  environment,
                  testInstant(),
                  environment == StoreEnvironment::Production ? AppFlavor::Production
                                                              : AppFlavor::Development,
                  PersistenceController::MissingStorePolicy::Create),
      repository(persistence, nullptr, [this] {
          // Reads `now` at each call, so a moved time applies to later commits.
          ++clockReads;
          return now;
      })
{
}

void RepositoryStore::markImportant(const QUuid &definitionID)
{
    // The definition must exist. Draft and baseline differ only in importance.
    const TagDefinitionDraft baseline(*repository.tagDefinition(definitionID));
    TagDefinitionDraft draft = baseline;
    draft.importance = TagImportance(TagImportanceValue::Important);
    repository.updateTagDefinition(definitionID, draft, baseline);
}

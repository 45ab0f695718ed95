#pragma once

#include "persistence/store/StoreContext.h"
#include "persistence/store/StoredObject.h"
#include "persistence/store/StoreSchema.h"

#include "support/TestSupport.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <optional>

// Owners have pets (deleted with them) and memos (unlinked when the owner goes); pets have
// visits (deleted with them); items and the counter are plain rows.
std::shared_ptr<const StoreSchema> testSchema();

/** A pet must have an owner, and keeps the owner it was saved with. */
class PetObject : public StoredObject
{
public:
    enum Code { NoOwner = 1, OwnerChanged = 2 };

protected:
    void validateForInsert() const override;
    void validateForUpdate() const override;
};

/** A file store in a fresh temporary folder. */
struct TempStore
{
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("Store")); }
    QString path() const { return dir.filePath(QStringLiteral("Store/Test.sqlite")); }
    std::unique_ptr<StoreContext> open(SqliteDatabase::Mode mode = SqliteDatabase::Mode::ReadWrite) const
    {
        return std::make_unique<StoreContext>(testSchema(), path(), mode);
    }
};

StoredObject *insertOwner(StoreContext &context, const QString &name);
StoredObject *insertPet(StoreContext &context, StoredObject *owner, const QString &name);

/** The texts of one attribute of the objects, in their order ("null" for absent). */
QStringList texts(const QList<StoredObject *> &objects, const QString &attribute);

/** Counts the rows as saved, through a connection of its own. */
qint64 savedCount(const TempStore &store, const QString &entity);

/** The permission bits of a file or folder; -1 when it cannot be read. */
int modeOf(const QString &path);

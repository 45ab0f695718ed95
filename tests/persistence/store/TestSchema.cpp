/*
 * Gives the store tests one small schema, the objects to fill it and ways to look at the result
 * from outside. The schema binds Pet rows to PetObject, so pets are checked by the two validate
 * methods below, which throw an IntegrityError with a code of PetObject. The insert helpers only
 * change the context they are given and leave saving to the caller; savedCount then sees nothing
 * but what was saved.
 */
#include "persistence/store/TestSchema.h"

#include "persistence/store/IntegrityError.h"

#include <QtCore/QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

std::shared_ptr<const StoreSchema> testSchema()
{
    // Built on the first call and shared by later ones; a static local is initialised once even
    // when threads call at the same time.
    static const auto schema = std::make_shared<const StoreSchema>(
        1,
        QList<EntityDescription>{
            EntityDescription(u"Owner"_s)
                .optional(u"id"_s, AttributeType::Uuid)
                .required(u"name"_s, AttributeType::Text)
                .optional(u"city"_s, AttributeType::Text)
                .optional(u"score"_s, AttributeType::Double)
                .required(u"active"_s, AttributeType::Bool)
                .optional(u"createdAt"_s, AttributeType::Instant)
                .optional(u"photo"_s, AttributeType::Blob)
                .required(u"version"_s, AttributeType::Int64)
                .index({u"id"_s}),
            EntityDescription(u"Pet"_s)
                .optional(u"name"_s, AttributeType::Text)
                .toOne(u"owner"_s, u"Owner"_s, u"pets"_s, DeleteRule::Cascade)
                .objectClass<PetObject>(),
            EntityDescription(u"Visit"_s)
                .optional(u"note"_s, AttributeType::Text)
                .toOne(u"pet"_s, u"Pet"_s, u"visits"_s, DeleteRule::Cascade),
            EntityDescription(u"Memo"_s)
                .optional(u"text"_s, AttributeType::Text)
                .toOne(u"owner"_s, u"Owner"_s, u"memos"_s, DeleteRule::Nullify),
            EntityDescription(u"Item"_s)
                .optional(u"code"_s, AttributeType::Text)
                .required(u"n"_s, AttributeType::Int64)
                .optional(u"key"_s, AttributeType::Uuid)
                .index({u"n"_s}),
            EntityDescription(u"Counter"_s).required(u"value"_s, AttributeType::Int64),
        });
    return schema;
}

void PetObject::validateForInsert() const
{
    StoredObject::validateForInsert();
    if (!related(u"owner"))
        throw IntegrityError(".TestIntegrity"_L1, NoOwner);
}

void PetObject::validateForUpdate() const
{
    StoredObject::validateForUpdate();
    // A pet whose owner was taken away is reported as NoOwner, not as OwnerChanged, because this
    // test stands before the one for a changed owner.
    if (!related(u"owner"))
        throw IntegrityError(".TestIntegrity"_L1, NoOwner);
    if (changedPropertyNames().contains(u"owner"_s))
        throw IntegrityError(".TestIntegrity"_L1, OwnerChanged);
}

StoredObject *insertOwner(StoreContext &context, const QString &name)
{
    StoredObject *owner = context.insert(u"Owner");
    owner->setValue(u"name", name);
    return owner;
}

StoredObject *insertPet(StoreContext &context, StoredObject *owner, const QString &name)
{
    StoredObject *pet = context.insert(u"Pet");
    pet->setValue(u"name", name);
    pet->setRelated(u"owner", owner);
    return pet;
}

QStringList texts(const QList<StoredObject *> &objects, const QString &attribute)
{
    QStringList result;
    for (const StoredObject *object : objects)
        result.append(object->value(attribute).toText().value_or(u"null"_s));
    return result;
}

qint64 savedCount(const TempStore &store, const QString &entity)
{
    // The context is a temporary and is closed again at the end of this statement.
    return store.open(SqliteDatabase::Mode::ReadOnly)->count(entity);
}

int modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type and the set-id and sticky bits: 0100600 becomes 0600.
    return int(info.st_mode & 0777);
}

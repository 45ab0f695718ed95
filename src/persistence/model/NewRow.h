#pragma once

#include "persistence/errors/CRMError.h"
#include "persistence/store/StoreContext.h"

/** Inserting a row of an entity class, refusing a model whose entity has another class. */
class NewRow
{
public:
    NewRow() = delete;

    /**
     * A new row of T's entity. When the model gives the entity another class, the inserted
     * object is deleted again and CRMError::modelMisconfigured with the entity name is thrown.
     */
    template <typename T>
    static T &insert(StoreContext &context)
    {
        StoredObject *inserted = context.insert(T::entityName);
        auto *row = dynamic_cast<T *>(inserted);
        if (!row) {
            context.deleteObject(inserted);
            throw CRMError::modelMisconfigured(T::entityName);
        }
        return *row;
    }
};

/*
 * Sets up a store with one saved client card, writes tag definitions straight into its context and
 * reads them back through the repository.
 */
#include "TagFormStore.h"

#include "persistence/model/sync/PendingMutationMO.h"

using namespace Qt::StringLiterals;

// card is built from the context of store, so store has to stay declared before it in the class.
TagFormStore::TagFormStore()
    : card(SectionOwner::client(*addClient(store.context(), u"Anna"_s)->id()))
{
    store.context().save();
}

QUuid TagFormStore::define(const Definition &definition)
{
    TagDefinitionMO *row = addTagDefinition(store.context(), definition.kind);
    // The row was added with an empty kind; a default StoreValue replaces it so that the row is
    // left without one.
    if (definition.kind.isEmpty())
        row->setValue(TagDefinitionMO::Kind, StoreValue());
    row->setName(definition.name);
    row->setScopes(definition.scopes);
    row->setIsArchived(definition.archived);
    row->setSortIndex(definition.sortIndex);
    row->setColorKey(definition.colorKey);
    row->setIconName(definition.iconName);
    row->setImportance(definition.importance);
    store.context().save();
    return *row->id();
}

std::optional<TagDefinitionRecord> TagFormStore::stored(const QUuid &id)
{
    return repository.tagDefinition(id);
}

qint64 TagFormStore::queued() const
{
    return store.savedCount(PendingMutationMO::entityName);
}

// Groups come first, then flags; inherited flags and markers are left out.
QStringList TagFormStore::cardTagNames()
{
    const CardTags tags = repository.cardTags(card);
    QStringList names;
    for (const QList<AppliedTag> *role : {&tags.groups, &tags.flags}) {
        for (const AppliedTag &tag : *role)
            names.append(tag.definition.name);
    }
    return names;
}

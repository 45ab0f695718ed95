/*
 * Declares the stored columns of a client and turns a loaded row into two plain values: a full
 * record with its contacts, and a list item with pet names and contact texts. The overloads
 * without lists fetch the related objects and pass them to the overloads that do the work, so a
 * caller that already holds those lists can hand them in directly.
 */
#include "persistence/ClientMO.h"

#include "domain/DisplayText.h"
#include "domain/PositionOrder.h"
#include "domain/UnicodeText.h"
#include "persistence/ContactMO.h"
#include "persistence/EntityDescription.h"
#include "persistence/MappingSupport.h"
#include "persistence/PetMO.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType rowKind = SyncEntityType::Client;

} // namespace

EntityDescription ClientMO::describe()
{
    EntityDescription entity(entityName);
    // The id column is optional, so a row can lack one, yet makeRecord() and makeListItem() both
    // demand it through requireValue.
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"displayName"_s, AttributeType::Text)
        .optional(u"city"_s, AttributeType::Text)
        .optional(u"note"_s, AttributeType::Text);
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool);
    return entity;
}

QList<ContactMO *> ClientMO::contactObjects() const
{
    return objectsOfClass<ContactMO>(relatedObjects(u"contacts"));
}

QList<PetMO *> ClientMO::petObjects() const
{
    return objectsOfClass<PetMO>(relatedObjects(u"pets"));
}

ClientRecord ClientMO::makeRecord() const
{
    return makeRecord(contactObjects());
}

ClientRecord ClientMO::makeRecord(const QList<ContactMO *> &contacts) const
{
    ClientRecord record;
    record.id = requireValue(id(), rowKind);
    record.contacts.reserve(contacts.size());
    for (const ContactMO *contact : contacts)
        record.contacts.append(contact->makeRecord());
    // The sort is stable: contacts that the comparison ranks equal keep the order of the list
    // passed in.
    std::stable_sort(record.contacts.begin(), record.contacts.end(), PositionOrder::before<ContactRecord>);
    record.displayName = displayName().value_or(QString());
    record.city = city();
    record.note = note();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), rowKind);
    return record;
}

ClientListItem ClientMO::makeListItem() const
{
    return makeListItem(petObjects(), contactObjects());
}

ClientListItem ClientMO::makeListItem(const QList<PetMO *> &pets,
                                      const QList<ContactMO *> &contacts) const
{
    ClientListItem item;
    item.id = requireValue(id(), rowKind);
    item.createdAt = requireValue(createdAt(), rowKind);
    item.displayName = displayName().value_or(QString());
    item.city = city();

    QStringList names;
    names.reserve(pets.size());
    for (const PetMO *pet : pets)
        names.append(DisplayText::petName(pet->name()));
    // Sorts the texts that DisplayText::petName returned, not the stored names, so the order
    // matches what the list item carries.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return UnicodeText::canonicalCompare(a, b) < 0;
    });
    item.petNames = names;

    // Sorts a copy of the pointers, since the passed list is const. Only sortIndex decides here;
    // ties keep their incoming order.
    QList<const ContactMO *> ordered(contacts.begin(), contacts.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const ContactMO *a, const ContactMO *b) {
        return a->sortIndex() < b->sortIndex();
    });
    // Values and labels are collected independently, so an index in one list need not match the
    // other: two contacts with values, of which only the second has a label, give two values and
    // one label.
    for (const ContactMO *contact : ordered) {
        if (const auto rawValue = contact->rawValue())
            item.contactValues.append(*rawValue);
        if (const auto label = contact->label())
            item.contactLabels.append(*label);
    }
    return item;
}

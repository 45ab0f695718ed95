/*
 * Builds the full client record and the lighter list row from a stored client and its related
 * contacts and pets. The overloads form a chain: those without arguments fetch the related
 * objects, the next ones take them ready-made, and list rows finally pass through a static
 * function that works on plain values. Related objects arrive unordered, so contacts are sorted by
 * position and pet names by text on the way.
 */
#include "persistence/model/ClientMO.h"

#include "base/text/UnicodeText.h"
#include "domain/sections/PositionOrder.h"
#include "domain/values/DisplayText.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/model/PetMO.h"
#include "persistence/store/EntityDescription.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType clientRowKind = SyncEntityType::Client;

} // namespace

EntityDescription ClientMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"displayName"_s, AttributeType::Text)
        .optional(u"city"_s, AttributeType::Text)
        .optional(u"note"_s, AttributeType::Text);
    // The sync columns come before isDemoRecord because the enum has IsDemoRecord last, at 8,
    // behind CreatedAt to ServerRevision at 4 to 7. Moving this call would shift those positions.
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
    record.id = requireValue(id(), clientRowKind);
    record.contacts.reserve(contacts.size());
    for (const ContactMO *contact : contacts)
        record.contacts.append(contact->makeRecord());
    // Stable, so contacts that compare equal keep the order in which they were passed in.
    std::stable_sort(record.contacts.begin(), record.contacts.end(), PositionOrder::before<ContactRecord>);
    record.displayName = displayName().value_or(QString());
    record.city = city();
    record.note = note();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), clientRowKind);
    return record;
}

ClientListItem ClientMO::makeListItem() const
{
    return makeListItem(petObjects(), contactObjects());
}

ClientListItem ClientMO::makeListItem(const QList<PetMO *> &pets,
                                      const QList<ContactMO *> &contacts) const
{
    QList<std::optional<QString>> petNames;
    petNames.reserve(pets.size());
    for (const PetMO *pet : pets)
        petNames.append(pet->name());

    // A sorted copy of the pointers; the caller's list stays as it was. Sorting has to precede the
    // loop below, since the values and labels keep no position of their own.
    QList<const ContactMO *> ordered(contacts.begin(), contacts.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const ContactMO *a, const ContactMO *b) {
        return a->sortIndex() < b->sortIndex();
    });
    QStringList contactValues;
    QStringList contactLabels;
    for (const ContactMO *contact : ordered) {
        // Values and labels are collected independently, so their indexes need not match. If the
        // first of two contacts has no label, there are two values but one label, and
        // contactLabels[0] belongs to the second contact.
        if (const auto rawValue = contact->rawValue())
            contactValues.append(*rawValue);
        if (const auto label = contact->label())
            contactLabels.append(*label);
    }
    // The span only points into petNames, which stays alive until this call returns.
    return makeListItem(id(), createdAt(), displayName(), city(),
                        std::span(petNames.constData(), size_t(petNames.size())),
                        std::move(contactValues), std::move(contactLabels));
}

ClientListItem ClientMO::makeListItem(const std::optional<QUuid> &storedID,
                                      const std::optional<QDateTime> &storedCreatedAt,
                                      const std::optional<QString> &storedName,
                                      const std::optional<QString> &storedCity,
                                      std::span<const std::optional<QString>> petNames,
                                      QStringList contactValues, QStringList contactLabels)
{
    ClientListItem item;
    item.id = requireValue(storedID, clientRowKind);
    item.createdAt = requireValue(storedCreatedAt, clientRowKind);
    item.displayName = storedName.value_or(QString());
    item.city = storedCity;

    QStringList names;
    names.reserve(qsizetype(petNames.size()));
    // A pet without a stored name still gets an entry, through DisplayText::petName(). The
    // conversion comes before sorting so that the order follows the text shown.
    for (const std::optional<QString> &name : petNames)
        names.append(DisplayText::petName(name));
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return UnicodeText::canonicalCompare(a, b) < 0;
    });
    item.petNames = names;
    item.contactValues = std::move(contactValues);
    item.contactLabels = std::move(contactLabels);
    return item;
}

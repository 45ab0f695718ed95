/*
 * Fills the store behind the client card with known data and builds card models on it. furnish()
 * writes its objects straight into the store context and saves them, while the colour and the
 * renaming go through the repository. Call furnish() before shownCard() when the first read should
 * find the full data.
 */
#include "ClientCardFixture.h"

#include "domain/clients/ClientDraft.h"
#include "domain/tags/TagColor.h"
#include "features/clients/ClientCardModel.h"

using namespace Qt::StringLiterals;

ClientCardFixture::ClientCardFixture(StoreEnvironment environment)
    : TrashScreenFixture(environment)
{
}

ClientCardFixture::~ClientCardFixture() = default;

ClientCardFixture::Furnished ClientCardFixture::furnish()
{
    StoreContext &context = store.context();
    auto *anna = context.fetchObject<ClientMO>(ClientMO::entityName, client);
    anna->setCity(u"Köln"_s);
    anna->setNote(u"Mag keinen <b>Föhn</b> & keine Bürste"_s);
    addContact(anna, u"0171 234567"_s, 0)->setLabel(u"mobil"_s);
    addContact(anna, u"anna@example.de"_s, 1)->setKind(u"email"_s);
    context.fetchObject<VisitMO>(VisitMO::entityName, visit)->setAmountCents(4500);
    CustomSectionMO *allergies = addSection(context);
    allergies->setText(u"Reagiert auf Lavendelshampoo"_s);
    allergies->setSortIndex(1);
    allergies->setClient(anna);

    Furnished furnished;
    PetMO *secondBello = addPet(anna, u"Bello"_s);
    // Younger than the first, so the two namesakes keep their order.
    secondBello->setCreatedAt(testInstant(60));
    // Only the ID is handed out; the object itself stays with the context.
    furnished.secondBello = *secondBello->id();
    PetMO *minka = addPet(anna, u"Minka"_s);
    minka->setSpecies(u"cat"_s);
    minka->setBreed(u"Perser"_s);
    minka->setSex(u"male"_s);
    furnished.minka = *minka->id();
    PetMO *kiwi = addPet(anna, u"Kiwi"_s);
    kiwi->setSpecies(u"unknown"_s);
    kiwi->setSex(u"unknown"_s);

    TagDefinitionMO *bites = addTagDefinition(context, u"flag"_s);
    bites->setImportance(u"important"_s);
    bites->setColorKey(u"orange"_s);
    bites->setIconName(u"exclamationmark.triangle"_s);
    addTagAssignment(bites, SectionOwner::client(client))->setNote(u"Vorsicht an den Pfoten"_s);
    TagDefinitionMO *regulars = addTagDefinition(context, u"group"_s);
    regulars->setName(u"Stammkunde"_s);
    regulars->setColorKey(u"blue"_s);
    addTagAssignment(regulars, SectionOwner::client(client));
    furnished.bites = *bites->id();
    furnished.regulars = *regulars->id();
    context.save();
    // The colour is stored as a tag assignment too, the third one next to the flag and the group.
    store.repository.setCardColor(TagColor(TagColorValue::Red), SectionOwner::client(client));
    return furnished;
}

void ClientCardFixture::addImportRecord(bool damaged)
{
    // The leading colons select the free helper; without them the name would mean this method,
    // which takes no context.
    ImportSourceRecordMO *record = ::addImportRecord(store.context());
    record->setClientID(client);
    // One record without its hash is enough to make the read of all the client's records fail.
    if (damaged)
        record->setValue(ImportSourceRecordMO::ContentHash, std::nullopt);
    store.context().save();
}

ClientCardModel &ClientCardFixture::shownCard(const QUuid &clientID)
{
    // A second call replaces the model and ends the life of the one returned before.
    card = std::make_unique<ClientCardModel>(store.repository, sync, clientID);
    card->setShown(true);
    return *card;
}

void ClientCardFixture::rename(const QString &name)
{
    // The baseline is the record as it stands now, so the draft differs from it in the name alone.
    const ClientDraft baseline = ClientDraft::fromRecord(store.repository.clientDetail(client)->client);
    ClientDraft draft = baseline;
    draft.displayName = name;
    store.repository.updateClient(client, draft, baseline);
}

// The salon's users at their computers: what they enter, move to the trash, tag and decide.

#include "SyncSoakRun.h"

#include "SyncSoakCheck.h"

#include "base/error/TandorError.h"
#include "base/time/CalendarDate.h"
#include "base/text/UuidText.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/tags/StandardColor.h"
#include "domain/trash/TrashIdentity.h"
#include "domain/trash/TrashState.h"
#include "domain/visits/VisitDraft.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "engine/ledger/SyncLedger.h"

using namespace Qt::StringLiterals;

namespace {

// The lists are short, so devices often pick the same entry. Names go through serial() before use,
// while cities, care products and blades are entered as they stand, so two devices can enter the
// very same value for those.
const QStringList soakClientNames{u"Anna"_s, u"Bruno"_s, u"Carla"_s, u"Dieter"_s, u"Emma"_s};
const QStringList soakPetNames{u"Bello"_s, u"Luna"_s, u"Max"_s, u"Mia"_s, u"Rocky"_s};
const QStringList soakCities{u"Köln"_s, u"Bonn"_s, u"Aachen"_s, u"Düren"_s};
const QStringList soakServices{u"Baden"_s, u"Schur"_s, u"Krallen"_s, u"Trimmen"_s};
const QStringList soakCareProducts{u"Shampoo Aloe"_s, u"Kur Argan"_s, u"Spray Kamille"_s};
const QStringList soakClipperBlades{u"Nr. 10"_s, u"Nr. 7F"_s, u"Nr. 4"_s};

} // namespace

// Maps a card to the owner that colour and tag changes are written to. The client case leaves the
// switch for the final return, so the function returns on every path, and without a default a
// compiler can warn when a new root type is not handled.
SectionOwner SyncSoakRun::owner(const Card &card)
{
    switch (card.root) {
    case TrashRootType::Pet:
        return SectionOwner::pet(card.id);
    case TrashRootType::Visit:
        return SectionOwner::visit(card.id);
    case TrashRootType::Client:
        break;
    }
    return SectionOwner::client(card.id);
}

// Enters a new client and adds it to m_cards, from which later steps such as restore choose.
void SyncSoakRun::createClient(Device &device)
{
    ClientDraft draft;
    // At step 0 the name never carries the refused mark. The short circuit also skips the
    // chance(5) call then, so swapping the two conditions would change how many random draws a
    // seed makes.
    draft.displayName = serial(pickOf(soakClientNames)) + (m_step > 0 && chance(5) ? QChar(refusedMark) : QString());
    draft.city = pickOf(soakCities);
    if (chance(50)) {
        ContactDraft contact = ContactDraft::newRow();
        contact.value = serial(u"0221"_s);
        draft.contacts.append(contact);
    }
    QString what = u"creates client "_s + draft.displayName;
    // The ID exists only after createClient has returned, so the lambda completes the description
    // through its reference to what. If createClient throws, nothing is appended to m_cards,
    // because the card's ID is evaluated before the append.
    attempt(device, what, [&] {
        m_cards.append({TrashRootType::Client, device.repository().createClient(draft)});
        what += u" as "_s + cardKey(m_cards.last());
    });
}

// Changes one part of a client the device can see. The draft starts as a copy of the baseline and
// both go to updateClient, so what the user changed is the difference between them. That
// difference can be empty, as when the city picked is the one already entered.
void SyncSoakRun::editClient(Device &device)
{
    const std::optional<Card> picked = pickVisible(device, TrashRootType::Client);
    if (!picked)
        return;
    const Card &card = *picked;
    // The detail is dereferenced without a check, so pickVisible must return only cards that this
    // device's repository can load.
    const ClientDraft baseline = ClientDraft::fromRecord(device.repository().clientDetail(card.id)->client);
    ClientDraft draft = baseline;
    QString what;
    switch (pick(4)) {
    case 0:
        draft.displayName = serial(pickOf(soakClientNames)) + (chance(15) ? QChar(refusedMark) : QString());
        what = u"name "_s + draft.displayName;
        break;
    case 1:
        draft.city = pickOf(soakCities);
        what = u"city "_s + draft.city;
        break;
    case 2:
        draft.note = chance(20) ? QString() : serial(u"Notiz"_s);
        what = u"note"_s;
        break;
    default:
        // The empty check comes first, so pick is not asked to choose from zero contacts; a client
        // without contacts gets a new one. Editing an existing contact keeps its ID and changes
        // the value in the draft through the reference, while the other branch adds a row with an
        // ID of its own.
        if (!draft.contacts.isEmpty() && chance(60)) {
            ContactDraft &contact = draft.contacts[pick(draft.contacts.size())];
            contact.value = serial(u"0228"_s);
            what = u"contact "_s + shortID(contact.id);
        } else {
            ContactDraft contact = ContactDraft::newRow();
            contact.value = serial(u"0221"_s);
            contact.label = chance(50) ? u"mobil"_s : QString();
            draft.contacts.append(contact);
            what = u"new contact "_s + shortID(contact.id);
        }
        break;
    }
    attempt(device, u"edits %1: %2"_s.arg(cardKey(card), what),
            [&] { device.repository().updateClient(card.id, draft, baseline); });
}

// Does nothing while the device sees no client, so a pet created here has an owner.
void SyncSoakRun::createPet(Device &device)
{
    const std::optional<Card> client = pickVisible(device, TrashRootType::Client);
    if (!client)
        return;
    PetDraft draft;
    draft.ownerID = client->id;
    draft.name = serial(pickOf(soakPetNames));
    draft.breed = chance(50) ? u"Pudel"_s : QString();
    QString what = u"creates pet %1 of client %2"_s.arg(draft.name, shortID(*draft.ownerID));
    attempt(device, what, [&] {
        m_cards.append({TrashRootType::Pet, device.repository().createPet(draft)});
        what += u" as "_s + cardKey(m_cards.last());
    });
}

// Works like editClient, with a baseline and a draft that differ in at most one field.
void SyncSoakRun::editPet(Device &device)
{
    const std::optional<Card> picked = pickVisible(device, TrashRootType::Pet);
    if (!picked)
        return;
    const Card &card = *picked;
    const PetDraft baseline = PetDraft::fromRecord(device.repository().petDetail(card.id)->pet);
    PetDraft draft = baseline;
    // The number goes into the description as it is: 0 is the name, 1 the breed and 2 the note.
    const int field = pick(3);
    if (field == 0)
        draft.name = serial(pickOf(soakPetNames));
    else if (field == 1)
        draft.breed = chance(30) ? QString() : serial(u"Terrier"_s);
    else
        draft.note = serial(u"Beißt"_s);
    attempt(device, u"edits %1 field %2"_s.arg(cardKey(card)).arg(field),
            [&] { device.repository().updatePet(card.id, draft, baseline); });
}

// Does nothing while the device sees no pet. Care products and clipper blades are drawn
// separately, so a visit may have both, one or neither.
void SyncSoakRun::createVisit(Device &device)
{
    const std::optional<Card> pet = pickVisible(device, TrashRootType::Pet);
    if (!pet)
        return;
    VisitDraft draft;
    draft.petID = pet->id;
    // Days run from 1 to 28, so the date is valid whatever is picked.
    draft.visitDate = CalendarDate::fromYearMonthDay(2026, 3, 1 + pick(28));
    draft.serviceText = pickOf(soakServices);
    // Gives whole amounts from 20,00 to 59,00 with a decimal comma. Edits end in ,50 instead, so
    // the first change of an amount differs from the one created: 34,00 can become 34,50 but not
    // 34,00 again.
    draft.amountText = QString::number(20 + pick(40)) + u",00"_s;
    draft.careProducts = chance(40) ? pickOf(soakCareProducts) : QString();
    draft.clipperBlades = chance(30) ? pickOf(soakClipperBlades) : QString();
    // The quotes make an empty field visible in the description, as in blades ''.
    QString what = u"creates visit of pet %1 (care products '%2', blades '%3')"_s.arg(
        shortID(*draft.petID), draft.careProducts, draft.clipperBlades);
    attempt(device, what, [&] {
        m_cards.append({TrashRootType::Visit, device.repository().createVisit(draft)});
        what += u" as "_s + cardKey(m_cards.last());
    });
}

void SyncSoakRun::editVisit(Device &device)
{
    const std::optional<Card> picked = pickVisible(device, TrashRootType::Visit);
    if (!picked)
        return;
    const Card &card = *picked;
    // As with clients, the record must exist for a card that pickVisible returned, since it is
    // dereferenced unchecked.
    const VisitDraft baseline = VisitDraft::fromRecord(*device.repository().visitRecord(card.id));
    VisitDraft draft = baseline;
    QString what;
    switch (pick(5)) {
    case 0:
        draft.serviceText = serial(pickOf(soakServices));
        what = u"service"_s;
        break;
    case 1:
        draft.visitNote = serial(u"Ruhig"_s);
        what = u"note"_s;
        break;
    case 2:
        // Emptying the field is a change of its own beside replacing it, so a cleared value has to
        // travel between devices as well. The clipper blades below are treated alike.
        draft.careProducts = chance(30) ? QString() : pickOf(soakCareProducts);
        what = u"care products '"_s + draft.careProducts + u"'"_s;
        break;
    case 3:
        draft.clipperBlades = chance(30) ? QString() : pickOf(soakClipperBlades);
        what = u"clipper blades '"_s + draft.clipperBlades + u"'"_s;
        break;
    default:
        draft.amountText = QString::number(20 + pick(40)) + u",50"_s;
        what = u"amount"_s;
        break;
    }
    attempt(device, u"edits %1: %2"_s.arg(cardKey(card), what),
            [&] { device.repository().updateVisit(card.id, draft, baseline); });
}

void SyncSoakRun::trash(Device &device)
{
    // The cast needs the three root types to be numbered 0 to 2. A further root type would not be
    // picked until the 3 is raised, here and in tag.
    const std::optional<Card> picked = pickVisible(device, TrashRootType(pick(3)));
    if (!picked)
        return;
    const Card &card = *picked;
    // The entry ID is computed from the root type and the card's ID, so it can be named before the
    // entry exists, and restore can find the entry without anything being remembered here.
    attempt(device, u"moves %1 to the trash, entry %2"_s.arg(cardKey(card), shortID(TrashIdentity::entryID(card.root, card.id))),
            [&] { device.repository().moveToTrash(card.root, card.id, trashGate()); });
}

// Goes through the cards of the whole run but looks up each entry in this device's own store. A
// card trashed elsewhere can therefore be restored here once its entry has arrived, and one whose
// entry is absent or in another state is passed over.
void SyncSoakRun::restore(Device &device)
{
    QList<Card> trashed;
    for (const Card &card : std::as_const(m_cards)) {
        const auto *entry = device.salon->store.context().fetchObject<TrashEntryMO>(
            TrashEntryMO::entityName, TrashIdentity::entryID(card.root, card.id));
        if (entry && entry->trashState() == TrashState::Trashed)
            trashed.append(card);
    }
    // With nothing in the trash the step ends here, before pick would get a size of zero.
    if (trashed.isEmpty())
        return;
    const Card card = trashed[pick(trashed.size())];
    attempt(device, u"restores "_s + cardKey(card), [&] {
        device.repository().restoreFromTrash(TrashIdentity::entryID(card.root, card.id), trashGate());
    });
}

// Either colours a card or gives or takes one tag, for any of the three root types.
void SyncSoakRun::tag(Device &device)
{
    const std::optional<Card> picked = pickVisible(device, TrashRootType(pick(3)));
    if (!picked)
        return;
    const Card &card = *picked;
    if (chance(40)) {
        const QList<TagColor> palette = StandardColor::palette();
        // No value stands for taking the colour away, which the description shows as none.
        const std::optional<TagColor> color =
            chance(25) ? std::nullopt : std::optional(palette[pick(palette.size())]);
        attempt(device, u"colours %1 %2"_s.arg(cardKey(card), color ? color->rawValue() : u"none"_s),
                [&] { device.repository().setCardColor(color, owner(card)); });
        return;
    }
    // m_definitions must not be empty by the time this step runs.
    const QUuid definition = m_definitions[pick(m_definitions.size())];
    // Whether the card already has the tag is not looked at, so a tag can be given twice or taken
    // where it was never given.
    const bool active = chance(60);
    attempt(device, u"%1 tag %2 on %3"_s.arg(active ? u"gives"_s : u"takes"_s, shortID(definition), cardKey(card)),
            [&] { device.repository().setTag(definition, owner(card), active); });
}

// Decides each open conflict the ledger lists for this device, leaving none of that list for
// later.
void SyncSoakRun::decideConflicts(Device &device)
{
    for (const SyncConflictRecord &conflict : SyncLedger(device.repository()).conflicts(false)) {
        // Where the local side cannot be kept, the server's is taken without a random draw.
        const bool keepLocal = conflict.canKeepLocal && chance(50);
        const QString key = syncSoakKey(enumRawValue(conflict.entityType), uuidUpperText(conflict.entityID));
        attempt(device, (keepLocal ? u"keeps its own "_s : u"takes the server's "_s) + key,
                [&] { SyncLedger(device.repository()).resolve(conflict.id, keepLocal); });
    }
}

// Sends each failed operation again or lets it go. An operation is sent again at most once: if it
// fails a second time under the same ID, it is in device.retried and is let go without a draw, so
// refused changes cannot circle forever.
void SyncSoakRun::settleFailed(Device &device)
{
    for (const SyncFailedOperation &failed : SyncLedger(device.repository()).failedOperations()) {
        const QString key = syncSoakKey(failed.entityType ? enumRawValue(*failed.entityType) : QString(),
                                        uuidUpperText(failed.entityID));
        const QString what = u"%1 of %2 (%3)"_s.arg(failed.operation, key, failed.errorCode);
        if (!device.retried.contains(failed.operationID) && chance(50)) {
            // Noted before the attempt, so that a retry which itself fails still counts as the one
            // allowed.
            device.retried.insert(failed.operationID);
            attempt(device, u"sends again "_s + what, [&] {
                SyncLedger ledger(device.repository());
                ledger.retryFailed(failed.operationID);
                // Sending a change again that waits for a let-go record sends that record anew,
                // by the user's choice: its values may go out again.
                for (auto letGo = device.letGoNames.begin(); letGo != device.letGoNames.end();) {
                    // The key has the form type/id and is taken apart to ask the ledger about that
                    // record. value() yields an empty string for a part that is not there, so a
                    // key without a slash does not read out of bounds.
                    const QStringList parts = letGo->first.split(u'/');
                    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(parts.value(0));
                    const QUuid id(parts.value(1));
                    if (type && ledger.hasOpenOperations(*type, id))
                        letGo = device.letGoNames.erase(letGo);
                    else
                        ++letGo;
                }
            });
            // Without this the operation just sent again would be let go in the same pass.
            continue;
        }
        attempt(device, u"lets go "_s + what, [&] {
            // When the ledger discards nothing, the device's notes stay as they are, so they list
            // only what was really let go.
            if (!SyncLedger(device.repository()).discardFailed(failed.operationID))
                return;
            // Only a let-go create marks the record itself. Letting go of a later update drops
            // that change, not the operation that created the record.
            if (failed.operation == u"create"_s)
                device.letGo.insert(key);
            // Noted for any kind of operation whose payload yields a refused name. The key is kept
            // beside the name so that a later retry can find the entry and remove it.
            if (const std::optional<QString> name = refusedName(failed.payload))
                device.letGoNames.insert({key, *name});
        });
    }
}

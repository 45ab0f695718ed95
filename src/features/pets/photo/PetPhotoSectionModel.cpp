/*
 * Derives what the photo section shows from the store's state for one pet, and turns clicks and
 * drops into requests for the host. While the section is shown and has a pet, the model retains
 * that pet's photo in the store and asks for it to be loaded. Changing the pet, hiding the section
 * or destroying the model gives the photo back. Store signals about the current pet are passed on
 * as `changed`, after which the view reads the getters again.
 */
#include "features/pets/photo/PetPhotoSectionModel.h"

#include "features/pets/photo/PetPhotoRequest.h"
#include "features/pets/photo/PetPhotoStore.h"

#include <QtCore/QFileInfo>

using namespace Qt::StringLiterals;

PetPhotoSectionModel::PetPhotoSectionModel(PetPhotoStore &photos, QObject *parent)
    : QObject(parent), m_photos(photos), m_alive(&photos)
{
    // State and busy signals name a pet and are filtered by it; a block concerns every pet, so it
    // is passed on directly.
    connect(&photos, &PetPhotoStore::stateChanged, this, &PetPhotoSectionModel::petChanged);
    connect(&photos, &PetPhotoStore::busyChanged, this, &PetPhotoSectionModel::petChanged);
    connect(&photos, &PetPhotoStore::blockedChanged, this, &PetPhotoSectionModel::changed);
}

PetPhotoSectionModel::~PetPhotoSectionModel()
{
    retain(false);
}

void PetPhotoSectionModel::setPet(const QUuid &petID, const QString &petName)
{
    if (petID == m_petID && petName == m_petName)
        return;
    const bool otherPet = petID != m_petID;
    // Must run before `m_petID` is overwritten, since `retain` releases whichever pet that field
    // names. A mere change of name neither releases nor loads.
    if (otherPet)
        retain(false);
    m_petID = petID;
    m_petName = petName;
    if (otherPet)
        load();
    Q_EMIT changed();
}

void PetPhotoSectionModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Set before `load`, which does nothing while the section is hidden.
    m_shown = shown;
    if (!shown)
        retain(false);
    load();
}

// `m_retained` pairs each retain with exactly one release, so repeated calls are harmless. A null
// pet is never retained, and once the store is gone nothing is called on it.
void PetPhotoSectionModel::retain(bool retain)
{
    // The pet shown here keeps its decoded photo while the user opens many others elsewhere.
    if (retain == m_retained || (retain && m_petID.isNull()) || !m_alive)
        return;
    m_retained = retain;
    if (retain)
        m_photos.retain(m_petID);
    else
        m_photos.release(m_petID);
}

void PetPhotoSectionModel::load()
{
    // Whether the server is asked again is the store's decision.
    if (m_shown && !m_petID.isNull()) {
        // Does nothing if the pet is already held, so loading again adds no second hold.
        retain(true);
        m_photos.load(m_petID, false);
    }
}

void PetPhotoSectionModel::petChanged(const QUuid &petID)
{
    if (petID == m_petID)
        Q_EMIT changed();
}

PetPhotoState PetPhotoSectionModel::state() const
{
    return m_photos.state(m_petID);
}

QString PetPhotoSectionModel::buttonTitle() const
{
    return state().isPhoto() ? u"Foto ändern …"_s : u"Foto hinzufügen …"_s;
}

QString PetPhotoSectionModel::buttonSymbol() const
{
    return state().isPhoto() ? u"photo"_s : u"plus"_s;
}

bool PetPhotoSectionModel::showsRemove() const
{
    return state().isPhoto();
}

bool PetPhotoSectionModel::showsBusy() const
{
    return m_photos.isBusy(m_petID);
}

std::optional<QString> PetPhotoSectionModel::note() const
{
    // A block reason outranks the cache note, since it also explains the disabled controls.
    if (std::optional<QString> blocked = m_photos.changeBlockedReason())
        return blocked;
    const PetPhotoState shown = state();
    if (shown.isPhoto() && shown.image().fromCacheOnly)
        return cacheNote();
    return std::nullopt;
}

bool PetPhotoSectionModel::isEnabled() const
{
    return !m_photos.changeBlockedReason() && !showsBusy();
}

QString PetPhotoSectionModel::toolTip() const
{
    return m_photos.changeBlockedReason().value_or(
        u"Ein Hauptfoto pro Tier, 4:3. Auch per Drag & Drop auf das Foto."_s);
}

bool PetPhotoSectionModel::acceptsDrop(const QList<QUrl> &urls) const
{
    // One upload at a time per pet, so a drop waits for the running one like the button does.
    if (urls.isEmpty() || m_petID.isNull() || !isEnabled())
        return false;
    // Only the first URL counts; further ones are ignored. Folders, missing files and web
    // addresses are refused.
    const QUrl &first = urls.constFirst();
    return first.isLocalFile() && QFileInfo(first.toLocalFile()).isFile();
}

bool PetPhotoSectionModel::drop(const QList<QUrl> &urls)
{
    if (!acceptsDrop(urls))
        return false;
    // The pet is copied because `setPet` may switch to another one before the file is read; the
    // request must still name the pet that received the drop.
    const QUuid petID = m_petID;
    const QString petName = m_petName;
    PetPhotoSourceBox::readFile(this, urls.constFirst().toLocalFile(),
                                [this, petID, petName](std::optional<PetPhotoSourceBox> box,
                                                       const QString &failure) {
                                    if (box)
                                        Q_EMIT requested(PetPhotoRequest::edit(petID, petName, std::move(*box)));
                                    else
                                        Q_EMIT failed(failure);
                                });
    // True means that reading was started; its outcome arrives through `requested` or `failed`.
    return true;
}

void PetPhotoSectionModel::chooseFile()
{
    Q_EMIT requested(PetPhotoRequest::chooseFile(m_petID, m_petName));
}

void PetPhotoSectionModel::remove()
{
    // Only asks the host; the photo stays until the host acts on the request.
    Q_EMIT requested(PetPhotoRequest::remove(m_petID, m_petName));
}

QString PetPhotoSectionModel::header()
{
    return u"Foto"_s;
}

QString PetPhotoSectionModel::footer()
{
    return u"Das Foto liegt auf dem Server und ist auf allen Geräten des Salons sichtbar. Ortsangaben und "
           u"andere Metadaten werden vor dem Hochladen entfernt."_s;
}

QString PetPhotoSectionModel::cacheNote()
{
    return u"Gespeicherte Kopie dieses Geräts."_s;
}

#include "moc_PetPhotoSectionModel.cpp"

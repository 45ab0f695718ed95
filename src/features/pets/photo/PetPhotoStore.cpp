/*
 * Keeps each pet's shown photo in step with the server and with a JPEG and a tag file per pet on
 * disk. A load shows the cached copy and sends a fetch carrying the cached tag; the answer
 * replaces, confirms or clears what is shown. Saves and removals pass through startChange and
 * finishChange, which hold the busy mark and raise the pet's generation, so that older fetches and
 * decodes no longer count. Decoding runs on a worker, and its results come back to the store's own
 * thread, because the maps have no lock.
 */
#include "features/pets/photo/PetPhotoStore.h"

#include "base/text/UuidText.h"
#include "base/thread/OffThread.h"
#include "features/pets/photo/PetPhotoEngine.h"
#include "features/pets/photo/PetPhotoMessage.h"
#include "features/pets/photo/PetPhotoSource.h"
#include "persistence/stores/PetPhotoCacheFiles.h"
#include "engine/client/PetPhotoClient.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtGui/QImageReader>

using namespace Qt::StringLiterals;

namespace {

// Both load and changeBlockedReason look for this name in the server's feature list. Without it
// nothing is fetched or changed, but cached photos are still shown.
const QString petPhotoStoreFeature = u"petPhotos"_s;

// A cached or downloaded photo is never larger than what the client reads.
QByteArray petPhotoStoreRead(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // One byte more than the limit is asked for, to tell a file of exactly `limit` bytes, which is
    // returned, from a longer one, which gives an empty array instead of cut-off content.
    QByteArray bytes = file.read(limit + 1);
    return bytes.size() > limit ? QByteArray() : bytes;
}

std::optional<QString> petPhotoStoreFailure(const PetPhotoClientError *error)
{
    // A cancelled request was not refused by anyone; it reads like a lost connection.
    return petPhotoMessage(error ? *error : PetPhotoClientError::offline());
}

} // namespace

PetPhotoStore::PetPhotoStore(PetPhotoEngine &engine, QString cacheDirectory, QObject *parent)
    : QObject(parent), m_engine(engine), m_cacheDirectory(std::move(cacheDirectory))
{
    // Taken before connecting, so the first engine change is compared with the real starting
    // reason. The signal goes out only when the sentence differs, not on every engine change.
    m_blockedReason = changeBlockedReason();
    connect(&m_engine, &PetPhotoEngine::changed, this, [this] {
        std::optional<QString> reason = changeBlockedReason();
        if (reason != m_blockedReason) {
            m_blockedReason = std::move(reason);
            Q_EMIT blockedChanged();
        }
    });
}

PetPhotoStore::~PetPhotoStore() = default;

PetPhotoState PetPhotoStore::state(const QUuid &petID) const
{
    // A pet without an entry gets a default state, which is Unknown. setState relies on this and
    // removes Unknown entries instead of storing them.
    return m_states.value(petID);
}

std::optional<QString> PetPhotoStore::changeBlockedReason() const
{
    // The connection is checked first, so a missing server is reported as that and not as a server
    // without photo support.
    if (!m_engine.isConfigured() || !m_engine.serverProtocolVersion())
        return u"Foto kann ohne Serververbindung nicht geändert werden."_s;
    if (!m_engine.serverFeatures().contains(petPhotoStoreFeature))
        return u"Der Server unterstützt Fotos noch nicht."_s;
    return std::nullopt;
}

std::optional<QString> PetPhotoStore::usableETag(const std::optional<QString> &etag)
{
    if (!etag || etag->isEmpty() || etag->size() > maximumETagLength)
        return std::nullopt;
    for (const QChar c : *etag) {
        // One character outside this range drops the whole tag. The photo is still shown and
        // cached, and the next fetch goes out without a tag.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return std::nullopt;
    }
    return etag;
}

QImage PetPhotoStore::displayImage(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is read from the header, so the pixel limit below applies before any pixel is
    // decoded.
    QSize size = reader.size();
    // Far more than a photo the renderer makes; a hostile file cannot take the memory.
    if (!size.isValid() || size.isEmpty()
        || qint64(size.width()) * size.height() > PetPhotoSource::maximumPixelCount)
        return {};
    // A 4000 × 3000 picture is scaled to 640 × 480 and a 3000 × 3000 one to 480 × 480. A picture
    // already within the frame keeps its size.
    if (size.width() > displaySize.width() || size.height() > displaySize.height())
        reader.setScaledSize(size.scaled(displaySize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    return image.isNull() ? QImage() : image;
}

void PetPhotoStore::load(const QUuid &petID, bool force)
{
    if (petID.isNull())
        return;
    // A shown photo only moves to the recent end of the list. The cache is read only for a pet
    // without an entry, so Loading or None starts no further decode.
    if (m_states.value(petID).isPhoto())
        touch(petID);
    else if (!m_states.contains(petID))
        showCached(petID);

    // The pet is not yet marked as asked here, so a load made after the server has connected still
    // sends the request.
    if (!m_engine.serverProtocolVersion() || !m_engine.serverFeatures().contains(petPhotoStoreFeature))
        return;
    const std::shared_ptr<const PetPhotoService> client = m_engine.photoClient();
    if (!client || (!force && m_asked.contains(petID)))
        return;
    // Set before the request leaves, so further loads meanwhile send nothing unless forced. A
    // failed answer takes the mark back through forgetAsk.
    m_asked.insert(petID);
    const std::optional<QString> etag = cacheETag(petID);
    // Only an empty view gets the spinner; a shown photo or a known absence stays visible while a
    // forced load asks again.
    if (m_states.value(petID).kind() == PetPhotoState::Kind::Unknown)
        setState(petID, PetPhotoState::loading());
    m_fetching.insert(petID);
    // The answer is judged by the generation at sending time: a save that raises it from 0 to 1 in
    // between makes this fetch stale.
    const quint64 generation = m_generation.value(petID);
    // The callback shares ownership of the client, which keeps it alive while the callback exists.
    // The QPointer makes a late answer harmless once the store is destroyed.
    client->fetch(petID, etag, [self = QPointer(this), client, petID, generation](Fetched result) {
        if (self)
            self->fetched(petID, generation, std::move(result));
    });
}

void PetPhotoStore::fetched(const QUuid &petID, quint64 generation, Fetched result)
{
    m_fetching.remove(petID);
    // While the change still runs, its own ending replaces or clears a Loading state. Once it is
    // over, forgetAsk has to do that here.
    if (generation != m_generation.value(petID)) {
        // A save or removal since: its answer is what the pet shows.
        if (!m_busy.contains(petID))
            forgetAsk(petID);
        return;
    }
    const auto *fetch = std::get_if<PetPhotoFetch>(&result);
    // After an error a shown photo stays as it is; only the ask mark and a spinner go.
    if (!fetch) {
        forgetAsk(petID);
        return;
    }
    switch (fetch->kind) {
    case PetPhotoFetch::Kind::photo: {
        const std::optional<QString> etag = usableETag(fetch->etag);
        const QByteArray jpeg = fetch->jpeg;
        // Marked again for the time of the decode: if the cached copy turns out unreadable
        // meanwhile, showCached sees a fetch still running and leaves the spinner to it.
        m_fetching.insert(petID);
        OffThread::run<QImage>(
            this, [jpeg] { return displayImage(jpeg); },
            [this, petID, generation, jpeg, etag](std::optional<QImage> image, std::exception_ptr) {
                m_fetching.remove(petID);
                // Compared a second time, because a save or removal can start while the decode
                // runs.
                if (generation != m_generation.value(petID))
                    return;
                // Bytes that do not decode are not cached; the next load asks again.
                if (!image || image->isNull() || !writeCache(petID, jpeg, etag)) {
                    forgetAsk(petID);
                    return;
                }
                // Reached only once both files are written. The mark lets an evicted photo come
                // back from disk without a new request.
                m_confirmed.insert(petID);
                setPhoto(petID, std::move(*image), etag, false);
            });
        return;
    }
    case PetPhotoFetch::Kind::notModified: {
        // The cached files are current. A shown photo keeps its image and tag and only loses the
        // fromCacheOnly flag; otherwise the cache is decoded.
        m_confirmed.insert(petID);
        const PetPhotoState current = m_states.value(petID);
        if (current.isPhoto())
            setPhoto(petID, current.image().image, current.image().etag, false);
        else
            showCached(petID);
        return;
    }
    case PetPhotoFetch::Kind::noPhoto:
        // The cached copy goes too; otherwise a later session would show the deleted photo until
        // the server answered.
        removeCache(petID);
        setState(petID, PetPhotoState::none());
        return;
    }
}

void PetPhotoStore::showCached(const QUuid &petID)
{
    // One cache decode per pet at a time; a request made while one runs is dropped.
    if (m_decodingCache.contains(petID))
        return;
    m_decodingCache.insert(petID);
    const quint64 generation = m_generation.value(petID);
    // Worked out here and copied into the task, so the worker touches no member of the store.
    const QString path = jpegPath(petID);
    OffThread::run<QImage>(
        this, [path] { return displayImage(petPhotoStoreRead(path, PetPhotoClient::maxPhotoBytes)); },
        [this, petID, generation](std::optional<QImage> image, std::exception_ptr) {
            m_decodingCache.remove(petID);
            const PetPhotoState::Kind kind = m_states.value(petID).kind();
            // A newer answer (a photo, no photo, a save or removal) wins over the cache.
            if (generation != m_generation.value(petID)
                || (kind != PetPhotoState::Kind::Unknown && kind != PetPhotoState::Kind::Loading))
                return;
            if (image && !image->isNull()) {
                // The flag ends up false when a "not modified" answer came in before this decode
                // finished, because that answer set m_confirmed.
                setPhoto(petID, std::move(*image), cacheETag(petID), !m_confirmed.contains(petID));
            } else if (kind == PetPhotoState::Kind::Loading && !m_fetching.contains(petID)) {
                // The server said "unchanged" but the copy here is unreadable: ask again later.
                m_confirmed.remove(petID);
                forgetAsk(petID);
            }
        });
}

void PetPhotoStore::save(const QUuid &petID, const QByteArray &jpeg, Done done)
{
    // On a refusal `done` has already been moved into answerLater, so nothing is left to report
    // here.
    const std::shared_ptr<const PetPhotoService> client = startChange(petID, done);
    if (!client)
        return;
    // Read after startChange has raised it, so this is the save's own generation.
    const quint64 generation = m_generation.value(petID);
    client->upload(petID, jpeg,
                   [self = QPointer(this), client, petID, generation, jpeg,
                    done = std::move(done)](PetPhotoService::Result<std::optional<QString>> result) {
        if (!self)
            return;
        // A success may carry no tag: the variant then holds an empty optional, which is not the
        // same as holding an error.
        if (const auto *etag = std::get_if<std::optional<QString>>(&result))
            self->uploaded(petID, generation, jpeg, usableETag(*etag), done);
        else
            self->finishChange(petID, petPhotoStoreFailure(std::get_if<PetPhotoClientError>(&result)), done);
    });
}

void PetPhotoStore::uploaded(const QUuid &petID, quint64 generation, const QByteArray &jpeg,
                             const std::optional<QString> &etag, const Done &done)
{
    // An answer overtaken by a newer change must not put its photo into the cache.
    if (generation == m_generation.value(petID)) {
        // The server has the photo: a cache that cannot be written only costs a download later.
        if (writeCache(petID, jpeg, etag)) {
            m_confirmed.insert(petID);
        } else {
            // A failed write may leave the new JPEG beside the previous tag, so the pet's cache is
            // removed. Without the confirmed mark, an eviction also clears the ask mark and the
            // server is asked again.
            removeCache(petID);
            m_confirmed.remove(petID);
        }
        // The upload counts as an ask: the current photo is known, so a plain load needs no fetch.
        m_asked.insert(petID);
    }
    // The uploaded bytes are decoded like a download, to display size. finishChange waits for
    // this, so the busy mark covers the decode as well.
    OffThread::run<QImage>(
        this, [jpeg] { return displayImage(jpeg); },
        [this, petID, generation, etag, done](std::optional<QImage> image, std::exception_ptr) {
            if (generation == m_generation.value(petID)) {
                if (image && !image->isNull()) {
                    setPhoto(petID, std::move(*image), etag, false);
                } else {
                    // The server has the photo, so `done` still reports no failure. The pet falls
                    // back to Unknown and the next load asks again.
                    setState(petID, PetPhotoState::unknown());
                    forgetAsk(petID);
                }
            }
            finishChange(petID, std::nullopt, done);
        });
}

void PetPhotoStore::remove(const QUuid &petID, Done done)
{
    const std::shared_ptr<const PetPhotoService> client = startChange(petID, done);
    if (!client)
        return;
    client->remove(petID, [self = QPointer(this), client, petID,
                           done = std::move(done)](PetPhotoService::Result<bool> result) {
        if (!self)
            return;
        const bool *deleted = std::get_if<bool>(&result);
        if (!deleted || !*deleted) {
            // A server that answers "not deleted" still shows the photo to everyone else.
            const std::optional<QString> failure = deleted
                ? std::optional(petPhotoMessage(PetPhotoClientError::invalidResponse(200)))
                : petPhotoStoreFailure(std::get_if<PetPhotoClientError>(&result));
            self->finishChange(petID, failure, done);
            return;
        }
        // No generation check is needed: the busy mark refuses other changes of this pet until
        // finishChange, and only startChange raises the generation.
        self->removeCache(petID);
        self->m_confirmed.remove(petID);
        self->setState(petID, PetPhotoState::none());
        self->m_asked.insert(petID);
        self->finishChange(petID, std::nullopt, done);
    });
}

std::shared_ptr<const PetPhotoService> PetPhotoStore::startChange(const QUuid &petID, Done &done)
{
    std::optional<QString> refusal = changeBlockedReason();
    // Two changes of one pet would race for the cache and the busy mark.
    if (!refusal && m_busy.contains(petID))
        refusal = u"Das Foto dieses Tiers wird gerade geändert. Bitte warten, bis das fertig ist."_s;
    std::shared_ptr<const PetPhotoService> client = refusal ? nullptr : m_engine.photoClient();
    if (!refusal && !client)
        refusal = petPhotoMessage(PetPhotoClientError::offline());
    // Nothing has been altered up to here, so a refusal leaves neither a busy mark nor a raised
    // generation behind.
    if (refusal) {
        answerLater(refusal, std::move(done));
        return nullptr;
    }
    // From here on every path has to end in finishChange, or the pet stays busy and refuses
    // further changes.
    setBusy(petID, true);
    ++m_generation[petID];
    return client;
}

void PetPhotoStore::finishChange(const QUuid &petID, const std::optional<QString> &failure, const Done &done)
{
    // A load dropped while the change ran must not leave its spinner behind.
    if (failure && m_states.value(petID).kind() == PetPhotoState::Kind::Loading)
        forgetAsk(petID);
    // Cleared before `done` runs, so the callback can start the next change of the same pet at
    // once.
    setBusy(petID, false);
    if (done)
        done(failure);
}

void PetPhotoStore::answerLater(const std::optional<QString> &failure, Done done)
{
    // The store is the context object, so a queued answer is dropped if the store is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [failure, done = std::move(done)] {
            if (done)
                done(failure);
        },
        Qt::QueuedConnection);
}

void PetPhotoStore::forgetAsk(const QUuid &petID)
{
    m_asked.remove(petID);
    if (m_states.value(petID).kind() == PetPhotoState::Kind::Loading)
        setState(petID, PetPhotoState::unknown());
}

void PetPhotoStore::setState(const QUuid &petID, PetPhotoState state)
{
    if (!state.isPhoto())
        m_recent.removeOne(petID);
    const auto found = m_states.constFind(petID);
    // An equal state emits nothing. Photos are compared by cache key, so a fresh decode of the
    // same file counts as a change.
    if (found != m_states.cend() && *found == state)
        return;
    // Unknown is kept as a missing entry, which load takes as leave to decode the cache again.
    if (state.kind() == PetPhotoState::Kind::Unknown)
        m_states.remove(petID);
    else
        m_states.insert(petID, std::move(state));
    Q_EMIT stateChanged(petID);
}

void PetPhotoStore::setPhoto(const QUuid &petID, QImage image, std::optional<QString> etag, bool fromCacheOnly)
{
    setState(petID, PetPhotoState::photo({std::move(image), std::move(etag), fromCacheOnly}));
    // Appended before the eviction, so the new photo stands last and older ones are considered
    // first.
    touch(petID);
    evictOldImages();
}

void PetPhotoStore::touch(const QUuid &petID)
{
    // Removing first keeps a pet from being listed twice, which would make the count of decoded
    // images too high.
    m_recent.removeOne(petID);
    m_recent.append(petID);
}

void PetPhotoStore::retain(const QUuid &petID)
{
    // Counted, because several views may show one pet: two retains need two releases before its
    // image can be let go.
    ++m_retained[petID];
}

void PetPhotoStore::release(const QUuid &petID)
{
    const auto found = m_retained.find(petID);
    if (found != m_retained.end() && --*found <= 0)
        m_retained.erase(found);
    // Retained photos may have held the list above its limit; what this release frees can go now.
    evictOldImages();
}

void PetPhotoStore::evictOldImages()
{
    qsizetype index = 0;
    // Walks from the oldest, stepping over retained pets. With 26 photos and the oldest retained,
    // the second and third oldest go and 24 stay. If too many are retained, the loop stops at the
    // end of the list and leaves it over the limit.
    while (m_recent.size() > keptImageCount && index < m_recent.size()) {
        const QUuid oldest = m_recent.at(index);
        if (m_retained.contains(oldest)) {
            ++index;
            continue;
        }
        m_recent.removeAt(index);
        // Shown again, it is decoded from the cache; without a confirmed cache it is asked again.
        if (!m_confirmed.contains(oldest))
            m_asked.remove(oldest);
        setState(oldest, PetPhotoState::unknown());
    }
}

void PetPhotoStore::setBusy(const QUuid &petID, bool busy)
{
    const bool changed = busy ? !m_busy.contains(petID) : m_busy.contains(petID);
    if (!changed)
        return;
    if (busy)
        m_busy.insert(petID);
    else
        m_busy.remove(petID);
    Q_EMIT busyChanged(petID);
}

QString PetPhotoStore::jpegPath(const QUuid &petID) const
{
    return QDir(m_cacheDirectory).filePath(uuidUpperText(petID) + u".jpg"_s);
}

QString PetPhotoStore::etagPath(const QUuid &petID) const
{
    return QDir(m_cacheDirectory).filePath(uuidUpperText(petID) + u".etag"_s);
}

std::optional<QString> PetPhotoStore::cacheETag(const QUuid &petID) const
{
    // A tag without its JPEG must not be sent: the server could answer "not modified" and there
    // would be nothing to show.
    if (!QFileInfo(jpegPath(petID)).isFile())
        return std::nullopt;
    const QByteArray bytes = petPhotoStoreRead(etagPath(petID), maximumETagLength);
    // A tag changed on disk is checked like one from the server.
    return usableETag(QString::fromUtf8(bytes));
}

bool PetPhotoStore::writeCache(const QUuid &petID, const QByteArray &jpeg, const std::optional<QString> &etag)
{
    if (!QDir().mkpath(m_cacheDirectory))
        return false;
    // Pets' photos of the salon's clients: readable for this user only.
    QFile::setPermissions(m_cacheDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file
    // whole.
    const auto writeWhole = [](const QString &path, const QByteArray &bytes) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    };
    // If the JPEG fails, the tag is not touched and the old pair still matches. A photo without a
    // tag writes an empty file, which replaces an older tag and reads back as none.
    return writeWhole(jpegPath(petID), jpeg) && writeWhole(etagPath(petID), etag.value_or(QString()).toUtf8());
}

void PetPhotoStore::removeCache(const QUuid &petID)
{
    PetPhotoCacheFiles(m_cacheDirectory).remove(petID);
}

#include "moc_PetPhotoStore.cpp"

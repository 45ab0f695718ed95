#pragma once

#include "features/pets/photo/PetPhotoState.h"
#include "engine/client/PetPhotoService.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class PetPhotoEngine;

/**
 * The one holder of pet photos for an open store: what each pet shows, which pets have an
 * upload or removal running, and whether photos can be changed now. The server holds the
 * photos; this device keeps the last known JPEG and entity tag per pet in the cache folder,
 * and decodes them off the main thread at display size. Only the most recently shown pets keep
 * their decoded image. Main thread only.
 */
class PetPhotoStore : public QObject
{
    Q_OBJECT

public:
    /** No failure, or the German sentence to show. */
    using Done = std::function<void(const std::optional<QString> &failure)>;

    /** Decoded photos fit this size (the 320 × 240 frame on a display of double density). */
    static constexpr QSize displaySize{640, 480};
    /** Pets whose decoded photo is kept; older ones are decoded again when shown. */
    static constexpr int keptImageCount = 24;
    /** Longer entity tags, or tags with other than printable ASCII, are not used. */
    static constexpr int maximumETagLength = 256;

    /** `engine` outlives the store. `cacheDirectory` is created when the first photo is cached. */
    PetPhotoStore(PetPhotoEngine &engine, QString cacheDirectory, QObject *parent = nullptr);
    ~PetPhotoStore() override;

    /** Unknown for a pet never seen. Reading loads nothing. */
    PetPhotoState state(const QUuid &petID) const;
    /** Pets whose upload or removal runs. */
    const QSet<QUuid> &busy() const { return m_busy; }
    bool isBusy(const QUuid &petID) const { return m_busy.contains(petID); }
    /** None while photos can be changed; otherwise the German reason. */
    std::optional<QString> changeBlockedReason() const;
    const QString &cacheDirectory() const { return m_cacheDirectory; }

    /**
     * Shows the cached copy and asks the server once per pet while the store lives (`force`
     * asks again). Reports nothing: a failure only leaves the state.
     */
    void load(const QUuid &petID, bool force = false);
    /** A view shows the pet: its decoded photo stays however many other pets are shown after it. */
    void retain(const QUuid &petID);
    void release(const QUuid &petID);

    /** Uploads a rendered JPEG; shown and cached once the server confirmed it. `done` runs later. */
    void save(const QUuid &petID, const QByteArray &jpeg, Done done);
    /** Deletes the pet's photo on the server, then here. `done` runs later. */
    void remove(const QUuid &petID, Done done);

    /** The tag to use: printable ASCII of at most maximumETagLength characters, else none. */
    static std::optional<QString> usableETag(const std::optional<QString> &etag);
    /** The JPEG decoded to fit displaySize; a null image when it does not decode. Any thread. */
    static QImage displayImage(const QByteArray &jpeg);

Q_SIGNALS:
    void stateChanged(const QUuid &petID);
    void busyChanged(const QUuid &petID);
    /** changeBlockedReason() may read differently. */
    void blockedChanged();

private:
    using Fetched = PetPhotoService::Result<PetPhotoFetch>;

    void setState(const QUuid &petID, PetPhotoState state);
    /** A photo state: the pet becomes the most recently shown; the oldest images are let go. */
    void setPhoto(const QUuid &petID, QImage image, std::optional<QString> etag, bool fromCacheOnly);
    void touch(const QUuid &petID);
    void evictOldImages();
    void setBusy(const QUuid &petID, bool busy);
    /** A failed or dropped ask: the next load asks again, and a spinner does not stay. */
    void forgetAsk(const QUuid &petID);

    void fetched(const QUuid &petID, quint64 generation, Fetched result);
    /** Decodes the cached JPEG off the main thread and shows it, unless a newer answer came. */
    void showCached(const QUuid &petID);
    void uploaded(const QUuid &petID, quint64 generation, const QByteArray &jpeg,
                  const std::optional<QString> &etag, const Done &done);
    /** The client for a save or removal, the pet marked busy; null once `done` got the refusal. */
    std::shared_ptr<const PetPhotoService> startChange(const QUuid &petID, Done &done);
    void finishChange(const QUuid &petID, const std::optional<QString> &failure, const Done &done);
    /** Runs `done` from the event loop, never inside the caller. */
    void answerLater(const std::optional<QString> &failure, Done done);

    QString jpegPath(const QUuid &petID) const;
    QString etagPath(const QUuid &petID) const;
    std::optional<QString> cacheETag(const QUuid &petID) const;
    bool writeCache(const QUuid &petID, const QByteArray &jpeg, const std::optional<QString> &etag);
    void removeCache(const QUuid &petID);

    PetPhotoEngine &m_engine;
    QString m_cacheDirectory;
    QSet<QUuid> m_busy;
    QHash<QUuid, PetPhotoState> m_states;
    // Asked for, uploaded or deleted while the store lives.
    QSet<QUuid> m_asked;
    // The cached files are the server's current photo, as confirmed in this session.
    QSet<QUuid> m_confirmed;
    QSet<QUuid> m_fetching;
    QSet<QUuid> m_decodingCache;
    // Raised by every save and removal: answers to older requests are dropped.
    QHash<QUuid, quint64> m_generation;
    // Pets holding a decoded image, the most recently shown last.
    QList<QUuid> m_recent;
    QHash<QUuid, int> m_retained;
    std::optional<QString> m_blockedReason;
};

#pragma once

#include "features/pets/photo/PetPhotoState.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <optional>

class PetPhotoRequest;
class PetPhotoStore;

/**
 * The "Foto" section of a pet card without widgets: what the frame and the controls show for
 * one pet, and the requests its controls and drops ask the host for. It never changes a photo
 * itself. Main thread only.
 */
class PetPhotoSectionModel : public QObject
{
    Q_OBJECT

public:
    explicit PetPhotoSectionModel(PetPhotoStore &photos, QObject *parent = nullptr);
    ~PetPhotoSectionModel() override;

    /** Asks the store for the pet's photo when shown, and again for another pet. */
    void setPet(const QUuid &petID, const QString &petName);
    void setShown(bool shown);

    const QUuid &petID() const { return m_petID; }
    const QString &petName() const { return m_petName; }

    PetPhotoState state() const;
    /** "Foto ändern …" over a photo, else "Foto hinzufügen …". */
    QString buttonTitle() const;
    QString buttonSymbol() const;
    bool showsRemove() const;
    /** An upload or removal of this pet runs. */
    bool showsBusy() const;
    /** Why photos cannot be changed, else that a photo is this device's copy, else none. */
    std::optional<QString> note() const;
    /** The controls, off while blocked or busy. */
    bool isEnabled() const;
    /** Plain text; the block reason when there is one. */
    QString toolTip() const;

    /** A local regular file first, while photos can be changed and nothing runs for the pet. */
    bool acceptsDrop(const QList<QUrl> &urls) const;
    /**
     * Reads the first file of an accepted drop: an edit request, or `failed` with its sentence.
     * False, and nothing happens, when the drop is refused.
     */
    bool drop(const QList<QUrl> &urls);

    /** The button: the file chooser. */
    void chooseFile();
    /** "Foto entfernen …": the confirmation. */
    void remove();

    static QString header();
    static QString footer();
    static QString cacheNote();

Q_SIGNALS:
    /** Anything shown may read differently. */
    void changed();
    /** For the host's PetPhotoActions. */
    void requested(const PetPhotoRequest &request);
    /** A dropped file cannot become a photo. */
    void failed(const QString &message);

private:
    void load();
    void retain(bool retain);
    void petChanged(const QUuid &petID);

    PetPhotoStore &m_photos;
    QUuid m_petID;
    QString m_petName;
    bool m_shown = false;
    bool m_retained = false;
    // A window closing after the store switched must not reach the old store.
    QPointer<PetPhotoStore> m_alive;
};

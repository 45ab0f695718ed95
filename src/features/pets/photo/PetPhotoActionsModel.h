#pragma once

#include "features/pets/photo/PetPhotoRequest.h"
#include "features/pets/photo/PetPhotoTarget.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

class PetPhotoStore;

/**
 * What a host's photo request leads to, without dialogs: the request itself, the pet a file
 * pick is for, and the failure to show. PetPhotoActions presents what this asks for and reports
 * the answers back. Main thread only.
 */
class PetPhotoActionsModel : public QObject
{
    Q_OBJECT

public:
    /** Without a store a removal is not carried out. */
    explicit PetPhotoActionsModel(PetPhotoStore *photos, QObject *parent = nullptr);
    ~PetPhotoActionsModel() override;

    PetPhotoStore *photos() const;
    const std::optional<PetPhotoRequest> &request() const { return m_request; }
    /** A new file pick also gets a new target. */
    void setRequest(std::optional<PetPhotoRequest> request);
    const std::optional<PetPhotoTarget> &pickerTarget() const { return m_pickerTarget; }

    /** The text of the failure alert, while one is due. */
    const std::optional<QString> &message() const { return m_message; }
    void setMessage(const QString &message);
    /** The alert was closed. */
    void clearMessage();

    /**
     * The chooser closed with a file, or without one when cancelled. A file is read off the GUI
     * thread and becomes an edit request, or the failure message.
     */
    void fileChosen(const std::optional<QString> &path);
    /** The editor opened for `requestID` closed, saved or not. */
    void editorClosed(const QString &requestID);
    /** "Foto entfernen": only while the removal of this pet is still asked for. */
    void confirmRemoval(const QUuid &petID);
    /** "Abbrechen", Esc or closing the confirmation. */
    void cancelRemoval(const QUuid &petID);

    /** "Foto von „<name>“ entfernen?" while a removal is asked for, else "Foto entfernen?". */
    QString removalTitle() const;
    static QString removalText();
    static QString failureTitle();

Q_SIGNALS:
    void requestChanged();
    void messageChanged();

private:
    bool asksRemoval(const QUuid &petID) const;

    QPointer<PetPhotoStore> m_photos;
    std::optional<PetPhotoRequest> m_request;
    std::optional<PetPhotoTarget> m_pickerTarget;
    std::optional<QString> m_message;
};

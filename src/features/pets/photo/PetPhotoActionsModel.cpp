/*
 * Keeps one photo request and one failure text as state and announces changes by signal. A file
 * pick runs in stages: the request sets a target, the chosen path uses it up, and the finished
 * read becomes an edit request or a message. Answers from the editor and the removal question are
 * checked against the current request, so outdated ones change nothing.
 */
#include "features/pets/photo/PetPhotoActionsModel.h"

#include "features/pets/photo/PetPhotoStore.h"

using namespace Qt::StringLiterals;

PetPhotoActionsModel::PetPhotoActionsModel(PetPhotoStore *photos, QObject *parent)
    : QObject(parent), m_photos(photos)
{
}

PetPhotoActionsModel::~PetPhotoActionsModel() = default;

PetPhotoStore *PetPhotoActionsModel::photos() const
{
    return m_photos;
}

void PetPhotoActionsModel::setRequest(std::optional<PetPhotoRequest> request)
{
    // Setting the same request again emits nothing, so its dialog is not opened twice.
    if (request == m_request)
        return;
    m_request = std::move(request);
    // The target is set before the signal because a listener may answer at once, and fileChosen
    // needs it.
    if (m_request && m_request->kind() == PetPhotoRequest::Kind::ChooseFile)
        m_pickerTarget = PetPhotoTarget{QUuid::createUuid(), m_request->petID(), m_request->name()};
    Q_EMIT requestChanged();
}

void PetPhotoActionsModel::setMessage(const QString &message)
{
    m_message = message;
    Q_EMIT messageChanged();
}

void PetPhotoActionsModel::clearMessage()
{
    if (!m_message)
        return;
    m_message.reset();
    Q_EMIT messageChanged();
}

void PetPhotoActionsModel::fileChosen(const std::optional<QString> &path)
{
    // A cancelled chooser leaves the target; the next pick replaces it.
    if (!path || !m_pickerTarget) {
        // Another kind of request may have taken over by now and is left alone.
        if (m_request && m_request->kind() == PetPhotoRequest::Kind::ChooseFile)
            setRequest(std::nullopt);
        return;
    }
    // Copied and reset before the request is cleared, so one target serves one pick, and a
    // listener that starts a new pick during the signal keeps its new target.
    const PetPhotoTarget target = *m_pickerTarget;
    m_pickerTarget.reset();
    setRequest(std::nullopt);
    PetPhotoSourceBox::readFile(this, *path,
                                [this, target](std::optional<PetPhotoSourceBox> box, const QString &failure) {
                                    if (box)
                                        setRequest(PetPhotoRequest::edit(target.petID, target.name,
                                                                         std::move(*box)));
                                    else
                                        setMessage(failure);
                                });
}

void PetPhotoActionsModel::editorClosed(const QString &requestID)
{
    if (m_request && m_request->id() == requestID)
        setRequest(std::nullopt);
}

bool PetPhotoActionsModel::asksRemoval(const QUuid &petID) const
{
    return m_request && m_request->kind() == PetPhotoRequest::Kind::Remove && m_request->petID() == petID;
}

void PetPhotoActionsModel::confirmRemoval(const QUuid &petID)
{
    if (!asksRemoval(petID))
        return;
    // Cleared before the store is called, so a second confirmation finds no request and does not
    // remove again.
    setRequest(std::nullopt);
    if (!m_photos)
        return;
    // The store shows the outcome; only a failure is ours to tell.
    const QPointer<PetPhotoActionsModel> self(this);
    m_photos->remove(petID, [self](const std::optional<QString> &failure) {
        if (self && failure)
            self->setMessage(*failure);
    });
}

void PetPhotoActionsModel::cancelRemoval(const QUuid &petID)
{
    if (asksRemoval(petID))
        setRequest(std::nullopt);
}

QString PetPhotoActionsModel::removalTitle() const
{
    if (m_request && m_request->kind() == PetPhotoRequest::Kind::Remove)
        return u"Foto von „"_s + m_request->name() + u"“ entfernen?"_s;
    return u"Foto entfernen?"_s;
}

QString PetPhotoActionsModel::removalText()
{
    return u"Das Foto wird auf dem Server gelöscht und ist danach auf keinem Gerät mehr zu sehen. Die "
           u"Kundendaten bleiben unverändert."_s;
}

QString PetPhotoActionsModel::failureTitle()
{
    return u"Foto nicht geändert"_s;
}

#include "moc_PetPhotoActionsModel.cpp"

#pragma once

#include "features/pets/photo/PetPhotoRequest.h"

#include <QtCore/QObject>

#include <memory>
#include <optional>

class PetPhotoActionsModel;
class PetPhotoPresenter;
class PetPhotoStore;
class QWidget;

/**
 * Carries out the photo requests of one host (the pet card or the pet list): the file chooser,
 * the editor, the removal confirmation and the alert "Foto nicht geändert". Everything opens
 * without waiting; the answers go back to the model, which keeps the host's request.
 */
class PetPhotoActions : public QObject
{
    Q_OBJECT

public:
    /** Lives as long as `host`, which the dialogs open over. */
    PetPhotoActions(PetPhotoStore *photos, QWidget *host);
    ~PetPhotoActions() override;

    PetPhotoActionsModel &model() const { return *m_model; }
    const std::optional<PetPhotoRequest> &request() const;
    void setRequest(std::optional<PetPhotoRequest> request);
    /** Shows a failure the host found itself, such as an unreadable dropped file. */
    void fail(const QString &message);

    void setPresenter(std::unique_ptr<PetPhotoPresenter> presenter);

private:
    void present();
    void showMessage();

    QWidget *m_host;
    PetPhotoActionsModel *m_model;
    std::unique_ptr<PetPhotoPresenter> m_presenter;
};

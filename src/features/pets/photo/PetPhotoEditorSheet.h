#pragma once

#include <QtWidgets/QDialog>

class InlineNotice;
class PetPhotoCropFrame;
class PetPhotoEditorModel;
class PetPhotoSource;
class PetPhotoStore;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class QUuid;

/**
 * Cuts a picked image to the pet's 4:3 photo, shows the rendered JPEG and saves it through the
 * store. Closes itself (accepted) once the server confirmed the photo; while a render or save
 * runs it cannot be closed. A window-modal dialog; open it with open().
 */
class PetPhotoEditorSheet : public QDialog
{
    Q_OBJECT

public:
    /** `photos` outlives the sheet. */
    PetPhotoEditorSheet(const QUuid &petID, const QString &petName, PetPhotoSource source,
                        PetPhotoStore &photos, QWidget *parent = nullptr);

    PetPhotoEditorModel &model() const { return *m_model; }
    PetPhotoCropFrame *cropFrame() const { return m_frame; }
    QSlider *zoomSlider() const { return m_slider; }
    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    QLabel *sizeLabel() const { return m_size; }
    InlineNotice *messageLine() const { return m_message; }
    /** True while the preview step is shown. */
    bool showsPreview() const;

    /** Refused while a render or a save runs. */
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeCropStep();
    QWidget *makePreviewStep();
    void showModel();
    void sliderMoved(int value);

    PetPhotoEditorModel *m_model;
    QStackedWidget *m_steps = nullptr;
    PetPhotoCropFrame *m_frame = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QSlider *m_slider = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QPushButton *m_reset = nullptr;
    QWidget *m_preparing = nullptr;
    QLabel *m_outputImage = nullptr;
    qint64 m_shownImageKey = 0;
    QLabel *m_size = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_saving = nullptr;
    InlineNotice *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

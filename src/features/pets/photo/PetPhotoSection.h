#pragma once

#include "features/shared/forms/FormSection.h"

class PetPhotoFrame;
class PetPhotoSectionModel;
class PetPhotoStore;
class QLabel;
class QBoxLayout;
class QProgressBar;
class QPushButton;

/**
 * The "Foto" section of the pet card: the photo frame, which takes dropped files, beside the
 * controls. Its requests go to the card's PetPhotoActions through the model's signals.
 */
class PetPhotoSection : public FormSection
{
    Q_OBJECT

public:
    explicit PetPhotoSection(PetPhotoStore &photos, QWidget *parent = nullptr);

    PetPhotoSectionModel &model() const { return *m_model; }
    PetPhotoFrame *frame() const { return m_frame; }
    QWidget *controls() const { return m_controls; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *removeButton() const { return m_remove; }
    QProgressBar *busyIndicator() const { return m_busy; }
    QLabel *note() const { return m_note; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    /** The controls go under the frame when the card is too narrow for both side by side. */
    void arrange();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showModel();

    PetPhotoSectionModel *m_model;
    PetPhotoFrame *m_frame;
    QWidget *m_controls;
    QWidget *m_row = nullptr;
    QBoxLayout *m_line = nullptr;
    QPushButton *m_change;
    QPushButton *m_remove;
    QProgressBar *m_busy;
    QLabel *m_note;
};

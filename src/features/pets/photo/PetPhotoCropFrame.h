#pragma once

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

class PetPhotoEditorModel;
class QProgressBar;

/**
 * The fixed 4:3 frame of the photo editor: the part of the preview that the render will use,
 * filled to the edges. Dragging moves the image, Ctrl+wheel and pinching zoom it.
 */
class PetPhotoCropFrame : public QWidget
{
    Q_OBJECT

public:
    explicit PetPhotoCropFrame(PetPhotoEditorModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void showModel();
    /** A native or recognised pinch; false for any other event. */
    bool pinch(QEvent *event);

    PetPhotoEditorModel &m_model;
    QProgressBar *m_spinner;
    QPointF m_pressPosition;
    bool m_dragging = false;
    /** The native pinch reports steps; the model wants the total since it began. */
    double m_magnification = 1;
};

/*
 * Shows the model's crop of the preview and turns mouse, wheel and pinch input into calls on the
 * model. The frame holds no crop of its own and repaints from the model's values when the model
 * emits changed. Drags and pinches are sent as totals since their start rather than as single
 * steps. The model is held by reference and must outlive the frame.
 */
#include "features/pets/photo/PetPhotoCropFrame.h"

#include "features/pets/photo/PetPhotoEditorModel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QGestureEvent>
#include <QtWidgets/QPinchGesture>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

PetPhotoCropFrame::PetPhotoCropFrame(PetPhotoEditorModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_spinner(new QProgressBar(this))
{
    setFixedSize(int(PetPhotoEditorModel::frameWidth), int(PetPhotoEditorModel::frameHeight));
    setAccessibleName(u"Bildausschnitt 4:3"_s);
    setCursor(Qt::OpenHandCursor);
    grabGesture(Qt::PinchGesture);

    // An empty range makes the bar a busy indicator without a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumWidth(160);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);

    connect(&m_model, &PetPhotoEditorModel::changed, this, &PetPhotoCropFrame::showModel);
    // The signal reports later changes, so the first state is shown by hand.
    showModel();
}

QSize PetPhotoCropFrame::sizeHint() const
{
    return {int(PetPhotoEditorModel::frameWidth), int(PetPhotoEditorModel::frameHeight)};
}

void PetPhotoCropFrame::showModel()
{
    m_spinner->setVisible(m_model.preview().isNull());
    update();
}

void PetPhotoCropFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF frame = rect();
    painter.fillRect(frame, QColor::fromRgbF(0, 0, 0, 0.06f));

    const QImage &image = m_model.preview();
    if (!image.isNull()) {
        // Crop values are in source pixels; a preview 1000 wide of an image 4000 wide gives a
        // scale of 0.25.
        const double scale = image.width() / m_model.crop().imageWidth;
        const QRect cut = m_model.crop().pixelRect(scale, image.width(), image.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame, image, cut.isValid() ? QRectF(cut) : QRectF(image.rect()));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The white line, 2 wide and inset by 1, covers the outermost 2 units; the thin dark line is
    // drawn after it so that it lies on the outer edge.
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 2));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.25f), 0.5));
    painter.drawRect(frame.adjusted(0.25, 0.25, -0.25, -0.25));
}

void PetPhotoCropFrame::mousePressEvent(QMouseEvent *event)
{
    // Input is ignored rather than the frame disabled, so the spinner does not grey out.
    if (event->button() != Qt::LeftButton || !m_model.canEditCrop()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPosition = event->position();
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    m_model.beginDrag();
}

void PetPhotoCropFrame::mouseMoveEvent(QMouseEvent *event)
{
    // The offset counts from the press: pressed at 100, 80 and now at 130, 70, it is 30, -10.
    if (m_dragging)
        m_model.dragTo(event->position() - m_pressPosition);
}

void PetPhotoCropFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button does not end the drag.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    m_model.endDrag();
}

void PetPhotoCropFrame::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !m_model.canEditCrop()) {
        // An ignored wheel event goes on to the parent, so a surrounding area can scroll.
        event->ignore();
        return;
    }
    m_model.wheelZoom(event->angleDelta().y());
    event->accept();
}

bool PetPhotoCropFrame::event(QEvent *event)
{
    // Events that pinch does not consume, and gestures while the crop cannot be edited, take the
    // usual widget path, which also dispatches to the mouse and paint handlers.
    if (m_model.canEditCrop() && pinch(event))
        return true;
    return QWidget::event(event);
}

bool PetPhotoCropFrame::pinch(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_magnification = 1;
            m_model.beginPinch();
            return true;
        case Qt::ZoomNativeGesture:
            // The event brings the change since the last one, so the factors are multiplied: two
            // values of 0.1 give 1.21.
            m_magnification *= 1 + gesture->value();
            m_model.pinchTo(m_magnification);
            return true;
        case Qt::EndNativeGesture:
            m_magnification = 1;
            m_model.endPinch();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinchGesture = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            // This gesture already reports its total factor, so nothing is accumulated here.
            m_model.pinchTo(pinchGesture->totalScaleFactor());
            if (pinchGesture->state() == Qt::GestureFinished || pinchGesture->state() == Qt::GestureCanceled)
                m_model.endPinch();
            gestures->accept(pinchGesture);
            return true;
        }
    }
    return false;
}

#include "moc_PetPhotoCropFrame.cpp"

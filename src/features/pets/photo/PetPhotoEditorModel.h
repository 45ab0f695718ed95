#pragma once

#include "features/pets/photo/PetPhotoCrop.h"
#include "features/pets/photo/PetPhotoOutput.h"
#include "features/pets/photo/PetPhotoSource.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtGui/QImage>

#include <optional>

class PetPhotoStore;

/**
 * The photo editor's state: the crop over a decoded preview, the rendered JPEG and its save.
 * Decoding and rendering run off the main thread; results reach only a living model.
 */
class PetPhotoEditorModel : public QObject
{
    Q_OBJECT

public:
    enum class Step { Crop, Preview };

    /** The edge of the frame the drag translation is measured in. */
    static constexpr double frameWidth = 480;
    static constexpr double frameHeight = 360;
    static constexpr double zoomStep = 1.25;
    /** Longer side of the decode the crop is shown on. */
    static constexpr int previewPixelSize = 2048;

    PetPhotoEditorModel(const QUuid &petID, const QString &petName, PetPhotoSource source,
                        PetPhotoStore &photos, QObject *parent = nullptr);

    const PetPhotoCrop &crop() const { return m_crop; }
    /** Null until the preview decode succeeded. */
    const QImage &preview() const { return m_preview; }
    const std::optional<PetPhotoOutput> &output() const { return m_output; }
    const QImage &outputImage() const { return m_outputImage; }
    bool working() const { return m_working; }
    /** The last failure; empty when there is none. */
    const QString &message() const { return m_message; }

    Step step() const;
    QString title() const;
    /** "Übernehmen" in the crop step, "Speichern" in the preview step. */
    QString confirmTitle() const;
    /** "<w> × <h> Pixel · <size> · …" of the rendered JPEG; empty without one. */
    QString sizeText() const;

    bool canConfirm() const;
    bool canCancel() const { return !m_working; }
    bool canGoBack() const;
    /** Drag, zoom and reset: only over a shown preview in the crop step. */
    bool canEditCrop() const;

    /** Slider range: 1 to the largest zoom, or 1 to 1.0001 when the image cannot zoom. */
    double minimumZoom() const { return 1; }
    double maximumZoom() const;

    void beginDrag();
    /** `translation` in points of the frame since the drag began; starts a drag if none runs. */
    void dragTo(QPointF translation);
    void endDrag();
    void beginPinch();
    /** `magnification` since the pinch began; starts a pinch if none runs. */
    void pinchTo(double magnification);
    void endPinch();
    void zoomOut();
    void zoomIn();
    void setZoom(double zoom);
    /** Ctrl+wheel: a notch of 120 is one zoom step, finer deltas a part of one. */
    void wheelZoom(int angleDelta);
    void reset();

    /** Decodes the preview in the background; a failure shows the unreadable message. */
    void decodePreview();
    /** "Übernehmen" or "Speichern" by the step. */
    void confirm();
    void render();
    void backToCrop();
    void save();

Q_SIGNALS:
    void changed();
    /** The server confirmed the photo: the sheet closes. */
    void saved();

private:
    void replaceCrop(const PetPhotoCrop &crop);

    QUuid m_petID;
    QString m_petName;
    PetPhotoSource m_source;
    PetPhotoStore &m_photos;
    PetPhotoCrop m_crop;
    std::optional<PetPhotoCrop> m_dragStart;
    std::optional<double> m_zoomStart;
    QImage m_preview;
    std::optional<PetPhotoOutput> m_output;
    QImage m_outputImage;
    bool m_working = false;
    QString m_message;
};

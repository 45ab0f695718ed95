/*
 * Takes one picked image from crop to saved JPEG. Crop edits change a copy of the crop and pass it
 * through one clamping setter, while decoding and rendering run in the background on copies of the
 * source and crop. A finished render stores its output, which by itself moves the editor from
 * cropping to preview; dropping the output moves it back. The working flag keeps renders and saves
 * from overlapping, and a view reads the state again after each change signal.
 */
#include "features/pets/photo/PetPhotoEditorModel.h"

#include "base/thread/OffThread.h"
#include "features/pets/photo/PetPhotoError.h"
#include "features/pets/photo/PetPhotoMessage.h"
#include "features/pets/photo/PetPhotoRenderer.h"
#include "features/pets/photo/PetPhotoStore.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** A rendered JPEG with its decode for display, handed back from the background. */
struct PetPhotoEditorRendered
{
    PetPhotoOutput output;
    QImage image;
};

// Below this a slider would have an empty range.
constexpr double petPhotoEditorLeastZoomRange = 1.0001;
constexpr double petPhotoEditorWheelNotch = 120;

} // namespace

// The crop is built from m_source, not from the parameter, which has been moved from by then;
// m_source must therefore stay declared before m_crop.
PetPhotoEditorModel::PetPhotoEditorModel(const QUuid &petID, const QString &petName,
                                         PetPhotoSource source, PetPhotoStore &photos,
                                         QObject *parent)
    : QObject(parent),
      m_petID(petID),
      m_petName(petName),
      m_source(std::move(source)),
      m_photos(photos),
      m_crop(PetPhotoCrop::centred(m_source.pixelWidth(), m_source.pixelHeight()))
{
}

PetPhotoEditorModel::Step PetPhotoEditorModel::step() const
{
    return m_output && !m_outputImage.isNull() ? Step::Preview : Step::Crop;
}

QString PetPhotoEditorModel::title() const
{
    return (m_output ? u"Foto speichern – "_s : u"Foto zuschneiden – "_s) + m_petName;
}

QString PetPhotoEditorModel::confirmTitle() const
{
    return m_output ? u"Speichern"_s : u"Übernehmen"_s;
}

QString PetPhotoEditorModel::sizeText() const
{
    if (!m_output)
        return {};
    const QString bytes = QLocale(QLocale::German, QLocale::Germany)
                              .formattedDataSize(m_output->jpeg.size(), 1, QLocale::DataSizeSIFormat);
    return QString::number(m_output->width) + u" × "_s + QString::number(m_output->height)
        + u" Pixel · "_s + bytes + u" · JPEG ohne Ortsangaben und Metadaten"_s;
}

// While the preview decode runs, or after it failed, m_preview is null and the crop step cannot be
// confirmed.
bool PetPhotoEditorModel::canConfirm() const
{
    if (m_working)
        return false;
    return m_output || !m_preview.isNull();
}

bool PetPhotoEditorModel::canGoBack() const
{
    return !m_working && step() == Step::Preview;
}

bool PetPhotoEditorModel::canEditCrop() const
{
    return !m_working && step() == Step::Crop && !m_preview.isNull();
}

double PetPhotoEditorModel::maximumZoom() const
{
    const double largest = m_crop.largestZoom();
    return largest > petPhotoEditorLeastZoomRange ? largest : petPhotoEditorLeastZoomRange;
}

void PetPhotoEditorModel::beginDrag()
{
    if (!m_dragStart)
        m_dragStart = m_crop;
}

// Works from the crop at the start of the drag, so repeated calls with a growing translation do
// not add up. With a base width of 1920 at zoom 2, 960 source pixels span 480 points, a factor of
// 2: dragging 30 points right moves the centre 60 pixels left.
void PetPhotoEditorModel::dragTo(QPointF translation)
{
    beginDrag();
    const PetPhotoCrop &start = *m_dragStart;
    // Source pixels per point of the frame, so the image follows the pointer.
    const double factor = start.baseWidth() / start.zoom / frameWidth;
    PetPhotoCrop moved = start;
    moved.centerX = start.centerX - translation.x() * factor;
    moved.centerY = start.centerY - translation.y() * factor;
    replaceCrop(moved);
}

void PetPhotoEditorModel::endDrag()
{
    m_dragStart.reset();
}

void PetPhotoEditorModel::beginPinch()
{
    if (!m_zoomStart)
        m_zoomStart = m_crop.zoom;
}

// The zoom comes from the pinch start, the centre from the current crop. Starting at zoom 2,
// magnifications of 1.1 and then 1.5 give 2.2 and then 3 before clamping.
void PetPhotoEditorModel::pinchTo(double magnification)
{
    beginPinch();
    PetPhotoCrop zoomed = m_crop;
    zoomed.zoom = magnification * *m_zoomStart;
    replaceCrop(zoomed);
}

void PetPhotoEditorModel::endPinch()
{
    m_zoomStart.reset();
}

void PetPhotoEditorModel::zoomOut()
{
    setZoom(m_crop.zoom / zoomStep);
}

void PetPhotoEditorModel::zoomIn()
{
    setZoom(m_crop.zoom * zoomStep);
}

void PetPhotoEditorModel::setZoom(double zoom)
{
    PetPhotoCrop zoomed = m_crop;
    zoomed.zoom = zoom;
    replaceCrop(zoomed);
}

void PetPhotoEditorModel::wheelZoom(int angleDelta)
{
    // With a step of 1.25, a delta of 120 multiplies by 1.25, 60 by about 1.118 and -120 by 0.8;
    // the double divisor keeps the fraction.
    if (angleDelta != 0)
        setZoom(m_crop.zoom * std::pow(zoomStep, angleDelta / petPhotoEditorWheelNotch));
}

void PetPhotoEditorModel::reset()
{
    replaceCrop(PetPhotoCrop::centred(m_source.pixelWidth(), m_source.pixelHeight()));
}

// Drag, pinch, slider, wheel and reset all end here to be clamped. An unchanged result emits
// nothing, so pushing against a limit causes no updates.
void PetPhotoEditorModel::replaceCrop(const PetPhotoCrop &crop)
{
    const PetPhotoCrop clamped = crop.clamped();
    if (clamped == m_crop)
        return;
    m_crop = clamped;
    Q_EMIT changed();
}

// Leaves m_working alone, so the sheet can still be cancelled during the decode.
void PetPhotoEditorModel::decodePreview()
{
    const PetPhotoSource source = m_source;
    OffThread::run<QImage>(
        this, [source] { return source.orientedImage(previewPixelSize); },
        [this](std::optional<QImage> image, std::exception_ptr) {
            if (image && !image->isNull())
                m_preview = std::move(*image);
            else
                m_message = petPhotoMessage(PetPhotoError(PetPhotoError::Kind::Unreadable));
            Q_EMIT changed();
        });
}

void PetPhotoEditorModel::confirm()
{
    if (step() == Step::Preview)
        save();
    else
        render();
}

void PetPhotoEditorModel::render()
{
    if (m_working || m_preview.isNull())
        return;
    // Set and announced before the work starts, so a second confirm returns early and the controls
    // lock.
    m_working = true;
    m_message.clear();
    Q_EMIT changed();
    const PetPhotoSource source = m_source;
    const PetPhotoCrop crop = m_crop;
    OffThread::run<PetPhotoEditorRendered>(
        this,
        [source, crop] {
            PetPhotoOutput output = PetPhotoRenderer::render(source, crop);
            // Decodes the encoded bytes again, so the preview shows the JPEG that will be saved,
            // compression included.
            QImage image = QImage::fromData(output.jpeg, "JPEG");
            if (image.isNull())
                throw PetPhotoError(PetPhotoError::Kind::CannotEncode);
            return PetPhotoEditorRendered{std::move(output), std::move(image)};
        },
        [this](std::optional<PetPhotoEditorRendered> rendered, std::exception_ptr error) {
            m_working = false;
            if (rendered) {
                m_output = std::move(rendered->output);
                m_outputImage = std::move(rendered->image);
            } else {
                m_message = petPhotoMessage(error);
            }
            Q_EMIT changed();
        });
}

void PetPhotoEditorModel::backToCrop()
{
    if (!canGoBack())
        return;
    m_output.reset();
    m_outputImage = QImage();
    Q_EMIT changed();
}

void PetPhotoEditorModel::save()
{
    if (!m_output || m_working)
        return;
    m_working = true;
    m_message.clear();
    Q_EMIT changed();
    // The store may answer after the sheet is gone.
    m_photos.save(m_petID, m_output->jpeg, [guard = QPointer(this)](const std::optional<QString> &failure) {
        if (!guard)
            return;
        guard->m_working = false;
        // The output stays in place on failure, so confirming again retries with the same JPEG.
        if (failure)
            guard->m_message = *failure;
        Q_EMIT guard->changed();
        if (!failure)
            Q_EMIT guard->saved();
    });
}

#include "moc_PetPhotoEditorModel.cpp"

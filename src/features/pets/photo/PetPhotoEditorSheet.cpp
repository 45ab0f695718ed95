/*
 * Builds the two-page dialog that crops a picture, shows the rendered result and saves it. The
 * sheet keeps almost no state: buttons and slider call the model, the model emits its change
 * signal, and showModel() then copies the model's state back into the widgets. Both pages must be
 * built before the first showModel(), which touches widgets on each of them, and the preview
 * decode starts last, once the signals are connected. While the model is working, Cancel, Escape
 * and the window's close button have no effect; a confirmed save closes the sheet as accepted.
 */
#include "features/pets/photo/PetPhotoEditorSheet.h"

#include "features/pets/photo/PetPhotoCropFrame.h"
#include "features/pets/photo/PetPhotoEditorModel.h"
#include "features/pets/photo/PetPhotoSource.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/SheetFrame.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QUuid>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// QSlider holds whole numbers, so the zoom range is divided into 1000 steps; a range of 1 to 3
// moves 0.002 per step.
constexpr int petPhotoEditorSliderSteps = 1000;
// Equals PetPhotoEditorModel::frameWidth; change both together, so the rows keep the width of the
// frame.
constexpr int petPhotoEditorColumnWidth = 480;

/** A small busy bar with its text, hidden until something runs. */
QWidget *petPhotoEditorWorkingRow(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    layout->setSpacing(6);
    auto *spinner = new QProgressBar(row);
    // An empty range makes the bar show a busy animation instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(40, 8);
    layout->addWidget(spinner);
    auto *label = new QLabel(text, row);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(label->font(), TextStyle::Callout));
    layout->addWidget(label);
    // Hidden explicitly, so showing the parent does not reveal the row; showModel() switches it
    // on.
    row->setVisible(false);
    return row;
}

QToolButton *petPhotoEditorIconButton(const QString &symbolName, const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(SymbolIcon::icon(symbolName));
    button->setToolTip(help);
    // The button shows an icon without text, so screen readers need the help text as its name.
    button->setAccessibleName(help);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QPushButton *petPhotoEditorTextButton(const QString &symbolName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(SymbolIcon::icon(symbolName), text, parent);
    // Return belongs to the sheet's default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The model is a child of the sheet and is deleted with it, so a save answered later finds its
// guard empty.
PetPhotoEditorSheet::PetPhotoEditorSheet(const QUuid &petID, const QString &petName,
                                         PetPhotoSource source, PetPhotoStore &photos, QWidget *parent)
    : QDialog(parent), m_model(new PetPhotoEditorModel(petID, petName, std::move(source), photos, this))
{
    setWindowModality(Qt::WindowModal);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    m_steps = new QStackedWidget(content);
    // The order matters: showModel() and showsPreview() use index 0 for the crop page and 1 for
    // the preview page.
    m_steps->addWidget(makeCropStep());
    m_steps->addWidget(makePreviewStep());
    column->addWidget(m_steps, 0, Qt::AlignLeft);
    m_message = new InlineNotice(InlineNotice::Kind::Warning, content);
    column->addWidget(m_message);
    column->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    m_confirm = buttons->addButton(u"Übernehmen"_s, QDialogButtonBox::AcceptRole);
    m_confirm->setDefault(true);
    // The focus often starts on "Abbrechen" (the rest is disabled while decoding); Return still confirms.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &PetPhotoEditorSheet::reject);
    // Goes to the model rather than to accept(): the first confirm starts a render, and the sheet
    // closes when saved() arrives.
    connect(m_confirm, &QPushButton::clicked, m_model, &PetPhotoEditorModel::confirm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(content);
    layout->addWidget(buttons);
    crmSheetFrame(this);
    setMinimumSize(560, 600);

    connect(m_model, &PetPhotoEditorModel::changed, this, &PetPhotoEditorSheet::showModel);
    connect(m_model, &PetPhotoEditorModel::saved, this, &QDialog::accept);
    showModel();
    m_model->decodePreview();
}

// Uses m_model for the frame and the connections, so the model must exist by now. The page has no
// parent until addWidget() hands it to the stack.
QWidget *PetPhotoEditorSheet::makeCropStep()
{
    auto *step = new QWidget;
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins({});
    column->setSpacing(12);

    m_frame = new PetPhotoCropFrame(*m_model, step);
    column->addWidget(m_frame);

    auto *zoomRow = new QWidget(step);
    zoomRow->setFixedWidth(petPhotoEditorColumnWidth);
    auto *zoom = new QHBoxLayout(zoomRow);
    zoom->setContentsMargins({});
    zoom->setSpacing(10);
    m_zoomOut = petPhotoEditorIconButton(u"minus.magnifyingglass"_s, u"Verkleinern"_s, zoomRow);
    connect(m_zoomOut, &QToolButton::clicked, m_model, &PetPhotoEditorModel::zoomOut);
    zoom->addWidget(m_zoomOut);
    m_slider = new QSlider(Qt::Horizontal, zoomRow);
    m_slider->setRange(0, petPhotoEditorSliderSteps);
    m_slider->setMinimumWidth(140);
    m_slider->setAccessibleName(u"Zoom"_s);
    connect(m_slider, &QSlider::valueChanged, this, &PetPhotoEditorSheet::sliderMoved);
    zoom->addWidget(m_slider, 1);
    m_zoomIn = petPhotoEditorIconButton(u"plus.magnifyingglass"_s, u"Vergrößern"_s, zoomRow);
    connect(m_zoomIn, &QToolButton::clicked, m_model, &PetPhotoEditorModel::zoomIn);
    zoom->addWidget(m_zoomIn);
    zoom->addSpacing(8);
    m_reset = petPhotoEditorTextButton(u"arrow.counterclockwise"_s, u"Zurücksetzen"_s, zoomRow);
    connect(m_reset, &QPushButton::clicked, m_model, &PetPhotoEditorModel::reset);
    zoom->addWidget(m_reset);
    column->addWidget(zoomRow);

    auto *hint = new CaptionLabel(u"Ziehen verschiebt das Foto, Zoomen mit Strg+Mausrad, per "
                                  u"Touchpad-Geste oder mit dem Regler. Der Rahmen ist immer ganz "
                                  u"gefüllt (4:3)."_s,
                                  step);
    hint->setFixedWidth(petPhotoEditorColumnWidth);
    column->addWidget(hint);

    m_preparing = petPhotoEditorWorkingRow(u"Foto wird vorbereitet …"_s, step);
    column->addWidget(m_preparing);
    column->addStretch(1);
    return step;
}

QWidget *PetPhotoEditorSheet::makePreviewStep()
{
    auto *step = new QWidget;
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins({});
    column->setSpacing(12);

    m_outputImage = new QLabel(step);
    m_outputImage->setFixedSize(petPhotoEditorColumnWidth, 360);
    // Stretches the picture to the label without keeping its proportions, so the 480 × 360 label
    // has to have the 4:3 shape of the render.
    m_outputImage->setScaledContents(true);
    m_outputImage->setFrameShape(QFrame::Box);
    m_outputImage->setLineWidth(1);
    // A plain box draws in the text colour; the separator is the palette's mid tone.
    m_outputImage->setForegroundRole(QPalette::Mid);
    column->addWidget(m_outputImage);

    m_size = new QLabel(step);
    m_size->setTextFormat(Qt::PlainText);
    m_size->setFont(TextStyle::font(m_size->font(), TextStyle::Callout));
    m_size->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_size);

    auto *backRow = new QWidget(step);
    backRow->setFixedWidth(petPhotoEditorColumnWidth);
    auto *back = new QHBoxLayout(backRow);
    back->setContentsMargins({});
    m_back = petPhotoEditorTextButton(u"chevron.left"_s, u"Zurück zum Zuschnitt"_s, backRow);
    connect(m_back, &QPushButton::clicked, m_model, &PetPhotoEditorModel::backToCrop);
    back->addWidget(m_back);
    back->addStretch(1);
    m_saving = petPhotoEditorWorkingRow(u"Wird gespeichert …"_s, backRow);
    back->addWidget(m_saving);
    column->addWidget(backRow);

    auto *note = new CaptionLabel(u"Erst nach der Bestätigung des Servers ersetzt das neue Foto "
                                  u"das bisherige. Schlägt das Speichern fehl, bleibt das bisherige "
                                  u"Foto erhalten."_s,
                                  step);
    note->setFixedWidth(petPhotoEditorColumnWidth);
    column->addWidget(note);
    column->addStretch(1);
    return step;
}

// Asks the stack, not the model, so it tells what is on screen.
bool PetPhotoEditorSheet::showsPreview() const
{
    return m_steps->currentIndex() == 1;
}

// Runs on every changed() signal and sets the widgets without knowing what changed, so a new
// control that depends on the model needs its line here to stay current.
void PetPhotoEditorSheet::showModel()
{
    const PetPhotoEditorModel &model = *m_model;
    const bool preview = model.step() == PetPhotoEditorModel::Step::Preview;
    setWindowTitle(model.title());
    m_steps->setCurrentIndex(preview ? 1 : 0);

    const bool editable = model.canEditCrop();
    m_zoomOut->setEnabled(editable);
    m_zoomIn->setEnabled(editable);
    m_reset->setEnabled(editable);
    m_slider->setEnabled(editable);
    {
        // Without the blocker, setValue() would call sliderMoved() and write a rounded zoom back:
        // with a range of 1 to 3, zoom 1.2345 becomes step 117, which reads back as 1.234.
        const QSignalBlocker blocker(m_slider);
        // The span is at least 0.0001, so the division below is defined even for an image that
        // cannot zoom.
        const double span = model.maximumZoom() - model.minimumZoom();
        m_slider->setValue(int(std::lround((model.crop().zoom - model.minimumZoom()) / span
                                           * petPhotoEditorSliderSteps)));
    }
    // In the crop step the model counts as working only while it renders; the row disappears again
    // as soon as the output arrives.
    m_preparing->setVisible(model.working() && !preview);

    // Converted once per render, not on every change.
    if (preview && model.outputImage().cacheKey() != m_shownImageKey) {
        m_shownImageKey = model.outputImage().cacheKey();
        m_outputImage->setPixmap(QPixmap::fromImage(model.outputImage()));
    }
    m_size->setText(model.sizeText());
    m_back->setEnabled(model.canGoBack());
    m_saving->setVisible(model.working() && preview);

    m_message->setText(model.message());
    m_cancel->setEnabled(model.canCancel());
    m_confirm->setText(model.confirmTitle());
    m_confirm->setEnabled(model.canConfirm());
}

// Inverse of the mapping in showModel(): with a range of 1 to 3, step 250 gives 1 + 2 × 250 / 1000
// = 1.5. The model's changed() then sets the slider again with its signals blocked, which ends the
// loop.
void PetPhotoEditorSheet::sliderMoved(int value)
{
    const double span = m_model->maximumZoom() - m_model->minimumZoom();
    m_model->setZoom(m_model->minimumZoom() + span * value / petPhotoEditorSliderSteps);
}

// Escape arrives here as well as the Cancel button, so disabling the button alone would not keep
// the dialog open.
void PetPhotoEditorSheet::reject()
{
    if (m_model->working())
        return;
    QDialog::reject();
}

// Handles the window's close button; ignoring the event keeps the window, and with it the model
// that awaits the result.
void PetPhotoEditorSheet::closeEvent(QCloseEvent *event)
{
    if (m_model->working()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

#include "moc_PetPhotoEditorSheet.cpp"

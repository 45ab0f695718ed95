/*
 * Lays out the photo frame beside its controls and keeps both in step with the section model.
 * Clicks and drops go into the model, and its `changed` signal leads back to `showModel`, which
 * sets all the variable parts anew. Event filters on the frame and the row handle dropped files
 * and switch the layout when the width changes. Showing and hiding the section tells the model
 * when it needs the photo.
 */
#include "features/pets/photo/PetPhotoSection.h"

#include "features/pets/photo/PetPhotoFrame.h"
#include "features/pets/photo/PetPhotoSectionModel.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

PetPhotoSection::PetPhotoSection(PetPhotoStore &photos, QWidget *parent)
    : FormSection(PetPhotoSectionModel::header(), parent),
      m_model(new PetPhotoSectionModel(photos, this)),
      m_frame(new PetPhotoFrame(this)),
      m_controls(new QWidget(this)),
      m_change(new QPushButton(m_controls)),
      m_remove(new QPushButton(SymbolIcon::icon(u"trash"_s), u"Foto entfernen …"_s, m_controls)),
      m_busy(new QProgressBar(m_controls)),
      m_note(new CaptionLabel({}, m_controls))
{
    // In the section the frame keeps the full 320 × 240, whatever width the card has.
    m_frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_frame->setFixedSize(m_frame->sizeHint());
    m_frame->setAcceptDrops(true);
    // Lets this section answer the frame's drag events in `eventFilter`.
    m_frame->installEventFilter(this);

    m_change->setObjectName(u"petPhotoMenu"_s);
    DestructiveButton::mark(m_remove);
    // An empty range makes the bar run without a percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(80, 6);
    auto *column = new QVBoxLayout(m_controls);
    column->setContentsMargins({});
    column->setSpacing(8);
    column->addWidget(m_change, 0, Qt::AlignLeft);
    column->addWidget(m_remove, 0, Qt::AlignLeft);
    column->addWidget(m_busy, 0, Qt::AlignLeft);
    column->addWidget(m_note);
    column->addStretch(1);

    m_row = new QWidget(this);
    m_line = new QBoxLayout(QBoxLayout::LeftToRight, m_row);
    m_line->setContentsMargins({});
    m_line->setSpacing(16);
    m_line->addWidget(m_frame, 0, Qt::AlignTop | Qt::AlignLeft);
    m_line->addWidget(m_controls, 1);
    // Never wider than the frame, so a narrow card column does not scroll sideways.
    m_row->setMinimumWidth(m_frame->width());
    // `arrange` uses the frame, the line and the controls, so the filter goes in once all of them
    // exist.
    m_row->installEventFilter(this);
    addRow(m_row);
    addFooter(PetPhotoSectionModel::footer());

    connect(m_change, &QPushButton::clicked, m_model, &PetPhotoSectionModel::chooseFile);
    connect(m_remove, &QPushButton::clicked, m_model, &PetPhotoSectionModel::remove);
    connect(m_model, &PetPhotoSectionModel::changed, this, &PetPhotoSection::showModel);
    // The model has not signalled yet, so the first state is fetched by hand.
    showModel();
}

void PetPhotoSection::showModel()
{
    m_frame->setState(m_model->state());
    m_change->setText(m_model->buttonTitle());
    m_change->setIcon(SymbolIcon::icon(m_model->buttonSymbol()));
    m_remove->setVisible(m_model->showsRemove());
    m_busy->setVisible(m_model->showsBusy());
    const std::optional<QString> note = m_model->note();
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    // The frame is not a child of the controls and stays enabled; drops on it are refused by the
    // model's own check.
    m_controls->setEnabled(m_model->isEnabled());
    Accessibility::setToolTip(*m_controls, m_model->toolTip());
}

void PetPhotoSection::arrange()
{
    // With a frame of 320, spacing of 16 and controls needing at least 150, the row stays side by
    // side from 486 pixels and stacks below that.
    const int sideBySide = m_frame->width() + m_line->spacing() + m_controls->minimumSizeHint().width();
    const auto direction = m_row->width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Setting the direction only on a real change spares the layout needless work during resizing.
    if (m_line->direction() != direction)
        m_line->setDirection(direction);
}

bool PetPhotoSection::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed here and still goes on to the base class.
    if (watched == m_row && event->type() == QEvent::Resize)
        arrange();
    if (watched != m_frame)
        return FormSection::eventFilter(watched, event);
    // Qt delivers a drop only after the drag was accepted, so entering and moving must be answered
    // as well.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag events are drop events too; only the drop itself reads the file.
        auto *drop = static_cast<QDropEvent *>(event);
        const QMimeData *data = drop->mimeData();
        const QList<QUrl> urls = data && data->hasUrls() ? data->urls() : QList<QUrl>();
        // `drop` repeats the check of `acceptsDrop`, so a pet that became busy during the drag
        // still refuses the file.
        const bool accepted = event->type() == QEvent::Drop ? m_model->drop(urls) : m_model->acceptsDrop(urls);
        if (accepted)
            drop->acceptProposedAction();
        else
            drop->ignore();
        // The event counts as handled even when refused, so the frame never sees it.
        return true;
    }
    default:
        return FormSection::eventFilter(watched, event);
    }
}

// Becoming visible makes the model load the photo and hold on to it; `hideEvent` releases it
// again.
void PetPhotoSection::showEvent(QShowEvent *event)
{
    FormSection::showEvent(event);
    m_model->setShown(true);
}

void PetPhotoSection::hideEvent(QHideEvent *event)
{
    FormSection::hideEvent(event);
    m_model->setShown(false);
}

#include "moc_PetPhotoSection.cpp"

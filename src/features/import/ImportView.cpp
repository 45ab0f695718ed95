#include "features/import/ImportView.h"

#include "domain/importplan/ImportPlan.h"
#include "features/import/ImportChooserFolder.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportDisputesSection.h"
#include "features/import/ImportGroupsSection.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportPhaseView.h"
#include "features/import/ImportReviewSection.h"
#include "features/import/ImportSummarySection.h"
#include "features/import/ImportWorkflow.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QPushButton *importPageButton(const QString &text, const QString &symbol, const QString &name,
                              QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setIcon(SymbolIcon::icon(symbol));
    button->setProperty("symbolName", symbol);
    button->setObjectName(name);
    // Return on the focused button presses it, as Space does.
    button->setAutoDefault(true);
    return button;
}

QWidget *importPageButtonLine(QPushButton *button, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins({});
    layout->addWidget(button);
    layout->addStretch(1);
    return line;
}

} // namespace

ImportView::ImportView(CRMRepository &repository, ImportWorkflow *workflow, UserDefaults *defaults,
                       QWidget *parent)
    : QScrollArea(parent), m_model(new ImportPageModel(repository, workflow, this)), m_defaults(defaults),
      m_summary(new ImportSummarySection), m_disputes(new ImportDisputesSection(m_model->disputes())),
      m_groups(new ImportGroupsSection), m_review(new ImportReviewSection)
{
    setObjectName(u"importPage"_s);
    QVBoxLayout *page = FormPage::install(*this);
    auto *title = new QLabel(ImportPageModel::title());
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyle::font(font(), TextStyle::Title2, QFont::Bold));
    page->addWidget(title);
    page->addWidget(sourceSection());
    page->addWidget(m_summary);
    page->addWidget(m_disputes);
    page->addWidget(m_groups);
    page->addWidget(applySectionWidget());
    page->addWidget(m_review);
    page->addStretch(1);

    connect(m_disputes, &ImportDisputesSection::chosen, this,
            [this](const QString &disputeID, const QString &optionID) {
                m_anchorDispute = disputeID;
                m_model->choose(disputeID, optionID);
            });
    connect(m_model, &ImportPageModel::planAboutToChange, this, &ImportView::holdAnchor);
    connect(m_model, &ImportPageModel::phaseChanged, this, &ImportView::showPhase);
    connect(m_model, &ImportPageModel::planChanged, this, &ImportView::showPlan);
    connect(m_model, &ImportPageModel::reviewChanged, this, &ImportView::showReview);
    connect(m_model, &ImportPageModel::reviewReadStarted, this, &ImportView::showReview);
    showPhase();
    showPlan();
    showReview();
    for (QWidget *holder = m_apply; holder && holder != widget(); holder = holder->parentWidget())
        holder->installEventFilter(this);
}

std::array<QWidget *, 4> ImportView::planSections() const
{
    return {m_summary, m_disputes, m_groups, m_applySection};
}

FormSection *ImportView::sourceSection()
{
    auto *section = new FormSection(ImportPageModel::sourceHeader());
    section->setObjectName(u"importSource"_s);
    auto *notice = new InlineNotice(InlineNotice::Kind::Warning, section);
    notice->setObjectName(u"localCopyNotice"_s);
    notice->setSymbolName(u"lock.shield"_s);
    notice->setText(ImportPageModel::localCopyNotice());
    section->addRow(notice);
    m_choose = importPageButton(ImportPageModel::chooseButton(), u"doc.zipper"_s, u"chooseExport"_s, section);
    connect(m_choose, &QPushButton::clicked, this, &ImportView::chooseFile);
    section->addRow(importPageButtonLine(m_choose, section));
    m_phase = new ImportPhaseView(section);
    section->addRow(m_phase);
    section->addFooter(ImportPageModel::sourceFooter());
    return section;
}

FormSection *ImportView::applySectionWidget()
{
    m_applySection = new FormSection;
    m_applySection->setObjectName(u"importApply"_s);
    m_apply = importPageButton(ImportPageModel::applyButton(), u"square.and.arrow.down.on.square"_s,
                               u"applyPlan"_s, m_applySection);
    connect(m_apply, &QPushButton::clicked, this, &ImportView::confirmApply);
    m_applySection->addRow(importPageButtonLine(m_apply, m_applySection));
    m_nothingToApply = new QLabel(ImportPageModel::nothingToApply(), m_applySection);
    m_nothingToApply->setObjectName(u"nothingToApply"_s);
    m_nothingToApply->setTextFormat(Qt::PlainText);
    m_nothingToApply->setWordWrap(true);
    m_nothingToApply->setForegroundRole(QPalette::PlaceholderText);
    m_applySection->addRow(m_nothingToApply);
    m_applyProgress = new ImportPhaseView(m_applySection);
    m_applyProgress->setObjectName(u"importApplyProgress"_s);
    m_applySection->addRow(m_applyProgress);
    m_applySection->addFooter(ImportPageModel::applyFooter());
    return m_applySection;
}

QFileDialog *ImportView::fileDialog() const
{
    return m_fileDialog;
}

void ImportView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    m_model->setShown(true);
}

void ImportView::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    m_model->setShown(false);
}

void ImportView::chooseFile()
{
    if (m_fileDialog)
        return;
    auto *dialog = new QFileDialog(this, ImportPageModel::chooserTitle(), ImportChooserFolder::initial(m_defaults),
                                   ImportPageModel::zipFilter());
    dialog->setObjectName(u"exportChooser"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        const QStringList files = dialog->selectedFiles();
        // A chooser that ends without a file, or in an error, leaves the page as it was.
        if (result != QDialog::Accepted || files.isEmpty())
            return;
        ImportChooserFolder::remember(m_defaults, files.constFirst());
        m_model->load(files.constFirst());
    });
    m_fileDialog = dialog;
    dialog->open();
}

void ImportView::confirmApply()
{
    if (!m_model->canApply() || m_question)
        return;
    m_question = MessageBox::ask(this, ImportPageModel::applyQuestion(), m_model->applyMessage(),
                                 ImportPageModel::applyConfirmButton(), ImportPageModel::cancelButton(),
                                 [page = QPointer<ImportView>(this)](bool confirmed) {
                                     if (!confirmed || !page)
                                         return;
                                     page->m_anchorApply = true;
                                     // Applying reopens the store, which rebuilds the window
                                     // around this page; nothing here is touched after it.
                                     page->m_model->apply();
                                 });
}

void ImportView::showPhase()
{
    holdAnchor();
    // The focused button, disabled, would hand the focus on to the plan below and the page
    // would scroll there.
    if (!m_model->canChooseFile() && window()->focusWidget() == m_choose)
        setFocus(Qt::OtherFocusReason);
    m_choose->setEnabled(m_model->canChooseFile());
    // The last plan stays in place, locked, until the new read's plan replaces it.
    const bool locked = m_model->isReadingAgain();
    for (QWidget *section : planSections())
        section->setEnabled(!locked);
    m_phase->setContent(m_model->phaseContent());
    const ImportPhaseContent applying = m_model->applyProgress();
    m_applyProgress->setContent(applying);
    // A disabled button with the focus would hand it on to the next one and scroll there.
    if (!m_model->canApply() && window()->focusWidget() == m_apply)
        setFocus(Qt::OtherFocusReason);
    m_apply->setEnabled(m_model->canApply());
    layOutAtOnce();
    keepAnchor();
    m_anchorApply = applying.kind != ImportPhaseContent::Kind::None;
    // Under a button at the viewport's lower edge the progress would start out of sight.
    if (m_anchorApply)
        ensureWidgetVisible(m_applyProgress, 0, 0);
    keepApplyInPlace();
}

void ImportView::holdApplyPlace()
{
    m_applyHeld.reset();
    if (m_anchorApply && m_apply->isVisible())
        m_applyHeld = {m_apply->mapTo(viewport(), QPoint(0, 0)).y(), verticalScrollBar()->value()};
}

bool ImportView::eventFilter(QObject *watched, QEvent *event)
{
    // The button, or a widget holding it inside the column, moved: a row polished or wrapped a
    // turn after the phase was shown changed its height.
    if (event->type() == QEvent::Move && m_anchorApply && !m_applyKeepQueued) {
        m_applyKeepQueued = true;
        // Queued: the scroll area takes the column's new height in its own handling of the layout.
        QMetaObject::invokeMethod(this, &ImportView::keepApplyInPlace, Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(watched, event);
}

void ImportView::keepApplyInPlace()
{
    m_applyKeepQueued = false;
    // A scroll since, the user's own or showPhase's, has put the button where it is meant to be.
    if (m_applyHeld && m_anchorApply && m_apply->isVisible()
        && verticalScrollBar()->value() == m_applyHeld->scroll) {
        const int moved = m_apply->mapTo(viewport(), QPoint(0, 0)).y() - m_applyHeld->inViewport;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + moved);
    }
    holdApplyPlace();
}

void ImportView::showPlan()
{
    const ImportPlan *plan = m_model->plan();
    if (!plan) {
        m_anchorDispute.clear();
        m_anchorHeld.reset();
        for (QWidget *section : planSections())
            section->hide();
        return;
    }
    m_summary->setPlan(*plan);
    m_groups->setPlan(*plan);
    m_apply->setEnabled(m_model->canApply());
    m_applySection->formLayout()->setRowVisible(m_nothingToApply, !plan->hasChanges());
    // The first plan's sections are shown a turn later: laid out for the first time they take a
    // frame's time, and with the phase's news in the same turn the window would stand still twice as long.
    if (m_summary->isHidden() && widget()->isVisible()) {
        if (!m_planShowQueued) {
            m_planShowQueued = true;
            QMetaObject::invokeMethod(this, &ImportView::showPlanSections, Qt::QueuedConnection);
        }
        return;
    }
    showPlanSections();
}

void ImportView::showPlanSections()
{
    m_planShowQueued = false;
    const ImportPlan *plan = m_model->plan();
    // Gone meanwhile, and its sections with it.
    if (!plan)
        return;
    m_summary->setVisible(true);
    m_disputes->setVisible(!plan->disputes.isEmpty());
    m_groups->setVisible(true);
    m_applySection->setVisible(true);
    layOutAtOnce();
    keepAnchor();
    // A plan shown without a hold before it.
    keepApplyInPlace();
    if (!m_model->workflow()->isPlanning())
        m_anchorDispute.clear();
}

void ImportView::showReview()
{
    m_review->setLines(m_model->reviewLines());
    layOutAtOnce();
}

void ImportView::layOutAtOnce()
{
    // Rows a section adds would show a turn later, each section would tell the column its new
    // height a turn after that, and only then would the column take its new height: until then
    // the sections would lie squeezed over each other. Done here, the next frame shows the page whole.
    QWidget *column = widget();
    if (!column->isVisible())
        return;
    for (FormSection *section : column->findChildren<FormSection *>(Qt::FindDirectChildrenOnly)) {
        for (QWidget *row : section->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!row->isWindow() && !row->testAttribute(Qt::WA_WState_ExplicitShowHide))
                row->show();
        }
        section->layout()->activate();
    }
    column->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

std::optional<ImportView::AnchorPlace> ImportView::anchorPlace() const
{
    if (m_anchorApply && m_apply->isVisible())
        return AnchorPlace{m_apply->mapTo(viewport(), QPoint(0, 0)).y(), 0};
    if (m_anchorDispute.isEmpty() || !m_disputes->isVisible())
        return std::nullopt;
    const int row = m_disputes->model()->rowOf(m_anchorDispute);
    if (row < 0)
        return std::nullopt;
    QListView *list = m_disputes->list();
    const int inList = list->visualRect(m_disputes->model()->index(row)).top();
    return AnchorPlace{list->viewport()->mapTo(viewport(), QPoint(0, inList)).y(), inList};
}

void ImportView::holdAnchor()
{
    m_anchorHeld = anchorPlace();
}

void ImportView::keepAnchor()
{
    const std::optional<AnchorPlace> held = std::exchange(m_anchorHeld, std::nullopt);
    if (!held)
        return;
    std::optional<AnchorPlace> now = anchorPlace();
    if (!now)
        return;
    // Rows that came or went above it in the list move it inside the list first.
    if (!m_anchorApply && now->inList != held->inList) {
        QScrollBar *rows = m_disputes->list()->verticalScrollBar();
        rows->setValue(rows->value() + now->inList - held->inList);
        now = anchorPlace();
    }
    // Then what came or went above the list, or above the apply button.
    if (now && now->inViewport != held->inViewport)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + now->inViewport - held->inViewport);
}

#include "moc_ImportView.cpp"

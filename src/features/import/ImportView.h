#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

#include <array>
#include <optional>

class CRMRepository;
class FormSection;
class ImportDisputesSection;
class ImportGroupsSection;
class ImportPageModel;
class ImportPhaseView;
class ImportReviewSection;
class ImportSummarySection;
class ImportWorkflow;
class QFileDialog;
class QLabel;
class QPushButton;
class UserDefaults;

/**
 * The page of the legacy import: choosing the export file, the workflow's phase, the plan with
 * its summary, disputes and owner groups, its apply, and the review list of earlier imports.
 * Without a workflow (no session) only the file button and the review list are there.
 */
class ImportView : public QScrollArea
{
    Q_OBJECT

public:
    /** `defaults` keep the folder of the export chosen last; without them the chooser opens at home. */
    ImportView(CRMRepository &repository, ImportWorkflow *workflow, UserDefaults *defaults = nullptr,
               QWidget *parent = nullptr);

    ImportPageModel &model() const { return *m_model; }
    QPushButton *chooseButton() const { return m_choose; }
    ImportPhaseView *phaseView() const { return m_phase; }
    ImportSummarySection *summarySection() const { return m_summary; }
    ImportDisputesSection *disputesSection() const { return m_disputes; }
    ImportGroupsSection *groupsSection() const { return m_groups; }
    FormSection *applySection() const { return m_applySection; }
    QPushButton *applyButton() const { return m_apply; }
    /** The apply's progress under its button, shown while it runs. */
    ImportPhaseView *applyProgress() const { return m_applyProgress; }
    QLabel *nothingToApplyLabel() const { return m_nothingToApply; }
    ImportReviewSection *reviewSection() const { return m_review; }
    /** The open file chooser, or null. */
    QFileDialog *fileDialog() const;
    /** The open apply confirmation, or null. */
    QWidget *applyQuestion() const { return m_question; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormSection *sourceSection();
    FormSection *applySectionWidget();
    void chooseFile();
    void confirmApply();
    void showPhase();
    void showPlan();
    void showPlanSections();
    /** The summary, disputes, groups and apply sections, in the page's order. */
    std::array<QWidget *, 4> planSections() const;
    void showReview();
    void layOutAtOnce();
    /** Where the anchor's top lies: in the viewport, and for a dispute's row inside the list. */
    struct AnchorPlace
    {
        int inViewport = 0;
        int inList = 0;
    };
    /** None when there is no anchor or it is not shown. */
    std::optional<AnchorPlace> anchorPlace() const;
    void holdAnchor();
    void keepAnchor();
    void holdApplyPlace();
    /** After a layout of the page outside showPhase and showPlan, while the apply runs. */
    void keepApplyInPlace();

    ImportPageModel *m_model;
    UserDefaults *m_defaults;
    QPushButton *m_choose = nullptr;
    ImportPhaseView *m_phase = nullptr;
    ImportSummarySection *m_summary;
    ImportDisputesSection *m_disputes;
    ImportGroupsSection *m_groups;
    FormSection *m_applySection = nullptr;
    QPushButton *m_apply = nullptr;
    QLabel *m_nothingToApply = nullptr;
    ImportPhaseView *m_applyProgress = nullptr;
    /**
     * What the user acts on keeps its place in the viewport while the page changes around it:
     * the answered dispute's row until its plan is shown, the apply button while it runs.
     */
    QString m_anchorDispute;
    bool m_anchorApply = false;
    std::optional<AnchorPlace> m_anchorHeld;
    /** The running apply's button in the viewport, and the page's scroll then, to tell a user's scroll. */
    struct ApplyPlace
    {
        int inViewport = 0;
        int scroll = 0;
    };
    std::optional<ApplyPlace> m_applyHeld;
    bool m_applyKeepQueued = false;
    bool m_planShowQueued = false;
    ImportReviewSection *m_review;
    QPointer<QFileDialog> m_fileDialog;
    QPointer<QWidget> m_question;
};

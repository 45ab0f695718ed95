#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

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
    QLabel *nothingToApplyLabel() const { return m_nothingToApply; }
    ImportReviewSection *reviewSection() const { return m_review; }
    /** The open file chooser, or null. */
    QFileDialog *fileDialog() const;
    /** The open apply confirmation, or null. */
    QWidget *applyQuestion() const { return m_question; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FormSection *sourceSection();
    FormSection *applySectionWidget();
    void chooseFile();
    void confirmApply();
    void showPhase();
    void showPlan();
    void showReview();
    void layOutAtOnce();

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
    ImportReviewSection *m_review;
    QPointer<QFileDialog> m_fileDialog;
    QPointer<QWidget> m_question;
};

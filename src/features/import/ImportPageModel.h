#pragma once

#include "base/thread/SerialRead.h"
#include "domain/legacy/ImportReviewList.h"
#include "features/import/ImportPhaseContent.h"
#include "features/import/ImportReviewContent.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <exception>
#include <optional>

class CRMRepository;
class ImportDisputesModel;
class ImportWorkflow;
struct ImportPlan;

/**
 * The import page without widgets: what the first section says of the workflow's phase, which
 * plan sections show and what they say, the apply confirmation, and the review list of the
 * store, read once per repository revision while the page is shown. Without a workflow (no
 * session) the parts that need one are left out and its actions do nothing.
 */
class ImportPageModel : public QObject
{
    Q_OBJECT

public:
    ImportPageModel(CRMRepository &repository, ImportWorkflow *workflow, QObject *parent = nullptr);

    ImportWorkflow *workflow() const;
    ImportPhaseContent phaseContent() const;
    /** The apply's progress, shown where it was confirmed; Kind::None while no apply runs. */
    ImportPhaseContent applyProgress() const;
    /** The plan the sections show; null without a workflow or a plan. */
    const ImportPlan *plan() const;
    /** The disputes of plan(), kept in step with it; a pick shows there while it is stored. */
    ImportDisputesModel *disputes() const { return m_disputes; }
    /**
     * A file is read while the page still shows the plan of the last one: the plan's sections
     * stay, locked, until the new plan replaces them.
     */
    bool isReadingAgain() const;
    /** The file button: disabled while the workflow reads or applies. */
    bool canChooseFile() const;
    bool canApply() const;
    /** The apply confirmation's message; empty without a plan. */
    QString applyMessage() const;

    const std::optional<ImportReviewList> &review() const { return m_review; }
    const std::optional<QString> &reviewError() const { return m_reviewError; }
    /** While the first read runs, the line that says so; then the error and the list. */
    QList<ImportReviewContent::Line> reviewLines() const;

    /**
     * A shown page reads the review list when the revision moved since its last good read and
     * a commit since changed import records or runs.
     */
    void setShown(bool shown);
    /**
     * Reads the review list; a store on disk is read on a pool thread through a connection of
     * its own (reviewReadStarted(), then reviewChanged() when it is there), starting from the
     * records the repository kept, so only those changed since are decoded again. The lines
     * are made there too. One read runs at a time: asked for meanwhile, the list is read
     * once more after it.
     */
    void reloadReview();
    /** A review read runs on a pool thread. */
    bool isReadingReview() const { return m_readingReview; }

    /** Reads and plans the chosen file. */
    void load(const QString &path);
    /** Stores the pick for the dispute of the current plan with this id and plans again. */
    void choose(const QString &disputeID, const QString &optionID);
    /** Backs up and applies the plan; returns at once, the phase tells how far it is. */
    void apply();

    static QString applyMessage(const ImportPlan &plan);
    static QString disputesHeader(const ImportPlan &plan);
    static QString disputesHeader(qsizetype count);

    static QString title();
    static QString sourceHeader();
    static QString sourceFooter();
    static QString localCopyNotice();
    static QString chooseButton();
    static QString chooserTitle();
    static QString disputesFooter();
    static QString applyFooter();
    static QString applyButton();
    static QString nothingToApply();
    static QString applyQuestion();
    static QString applyConfirmButton();
    static QString cancelButton();
    static QString zipFilter();

Q_SIGNALS:
    /** Phase, progress or file changed. */
    void phaseChanged();
    /** Before disputes() takes a new plan: the rows are still those shown. */
    void planAboutToChange();
    void planChanged();
    void reviewChanged();
    /** A read on a pool thread began. */
    void reviewReadStarted();

private:
    /** The change stamps of the import records and runs. */
    using ReviewStamps = std::pair<qint64, qint64>;

    void showPlan();
    std::optional<ReviewStamps> reviewStamps() const;
    void reloadReviewIfChanged();
    /** Started by m_reviewReads only. */
    void readReview();
    /** The list and its lines, or the error of the read; lets the next read start. */
    void takeReview(std::optional<ImportReviewList> review, QList<ImportReviewContent::Line> lines,
                    const std::exception_ptr &error, std::optional<qint64> revision);

    CRMRepository &m_repository;
    ImportDisputesModel *m_disputes;
    QPointer<ImportWorkflow> m_workflow;
    std::optional<ImportReviewList> m_review;
    /** Those of m_review, without the error. */
    QList<ImportReviewContent::Line> m_reviewLines;
    std::optional<QString> m_reviewError;
    std::optional<qint64> m_reviewRevision;
    /** Those of the last read asked for; reset by a failed read. */
    std::optional<ReviewStamps> m_reviewStamps;
    bool m_readingReview = false;
    SerialRead m_reviewReads;
    bool m_shown = false;
    /** The sections show a plan, kept while a new read runs. */
    bool m_showsPlan = false;
};

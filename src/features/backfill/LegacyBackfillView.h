#pragma once

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

#include <memory>

class CRMRepository;
class DisclosureGroup;
class FormSection;
class LegacyBackfillPageModel;
class LegacyBackfillPlanCache;
class LegacyBackfillReviewRow;
class LegacyBackfillServer;
class LegacyBackfillStore;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class StatusLine;
class SyncEngine;
struct LegacyBackfillPlan;

/**
 * The page "Alte Tierdaten ergänzen": the status of the backfill, the weights waiting for a
 * choice, the decided ones with the apply, the done ones and the preview details. Plans when
 * shown and after every commit while shown.
 */
class LegacyBackfillView : public QWidget
{
    Q_OBJECT

public:
    /** `server` is null for a store without sync; both must outlive the page. */
    LegacyBackfillView(LegacyBackfillStore &store, LegacyBackfillServer *server, bool showsDone,
                       QWidget *parent = nullptr);
    ~LegacyBackfillView() override;

    /**
     * The page over the open store, syncing through `engine` when the store has one; reading
     * the plan through `plans` when given, which must outlive the page.
     */
    static LegacyBackfillView *create(CRMRepository &repository, SyncEngine *engine,
                                      QWidget *parent = nullptr, LegacyBackfillPlanCache *plans = nullptr);

    static QString navigationTitle();

    LegacyBackfillPageModel &model() const { return *m_model; }
    StatusLine *messageLine() const { return m_message; }
    QProgressBar *progress() const { return m_progress; }
    /** Null until a plan was read, or while nothing can be applied. */
    QPushButton *applyButton() const { return m_apply; }
    /** The confirmation while open, else null. */
    QWidget *confirmation() const { return m_confirmation; }
    /** The review row of this item in the open or the ready section, else null. */
    LegacyBackfillReviewRow *reviewRow(const QString &itemID) const;
    /** The section of this object name ("backfillStatus", "backfillOpen", …), else null. */
    FormSection *section(const QString &name) const;

    /** Asks before the apply; the answer applies or does nothing. */
    void confirmApply();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showState();
    void buildSections(const LegacyBackfillPlan &plan);
    FormSection *statusSection(const LegacyBackfillPlan &plan, QWidget *parent);
    FormSection *openSection(const LegacyBackfillPlan &plan, QWidget *parent);
    FormSection *readySection(const LegacyBackfillPlan &plan, QWidget *parent);
    FormSection *doneSection(const LegacyBackfillPlan &plan, QWidget *parent);
    FormSection *detailsSection(const LegacyBackfillPlan &plan, QWidget *parent);
    void addLeftBehind(FormSection *section, const LegacyBackfillPlan &plan);
    LegacyBackfillReviewRow *addReviewRow(FormSection *section, const struct LegacyFactItem &item);
    void disposeKeptRows();
    void fillDone(DisclosureGroup *group);
    void fillDetails(DisclosureGroup *group);

    struct Shown;

    std::unique_ptr<LegacyBackfillServer> m_ownedServer;
    /** What the sections show; a reload that changes none of it builds nothing. */
    std::unique_ptr<Shown> m_shown;
    LegacyBackfillPageModel *m_model;
    StatusLine *m_message;
    QProgressBar *m_progress;
    QVBoxLayout *m_column;
    QWidget *m_sections = nullptr;
    QPushButton *m_apply = nullptr;
    QWidget *m_confirmation = nullptr;
    bool m_showsLeftBehind = false;
    /** Review rows of the sections before, taken out while the new ones are built. */
    QHash<QString, LegacyBackfillReviewRow *> m_keptRows;
};

#pragma once

#include "features/settings/SettingsContext.h"

#include <QtWidgets/QWidget>

#include <memory>

class DataImportPageModel;
class DataImportSession;
class DataImportStore;
class FormSection;
class InlineNotice;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SettingsCard;
class StoreSelection;
class StatusLine;

/** The "Daten & Import" page of the settings. */
class DataImportSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit DataImportSettingsView(const SettingsContext &context, QWidget *parent = nullptr);
    ~DataImportSettingsView() override;

    static QString navigationTitle();

    DataImportPageModel &model() const { return *m_model; }
    SettingsCard *trashCard() const { return m_trashCard; }
    /** Null outside the sync environments. */
    SettingsCard *backfillCard() const { return m_backfillCard; }
    /** The block of this object name ("dataImportBackfill", "dataImportBackups", …), else null. */
    FormSection *section(const QString &name) const;
    /** Shown only while loading the first overview. */
    QProgressBar *overviewProgress() const { return m_overviewProgress; }
    /** Shown only while a restore runs; null outside the import review. */
    QProgressBar *restoreProgress() const { return m_restoreProgress; }
    /** What the running restore does, above its progress; null outside the import review. */
    QLabel *restoreStatus() const { return m_restoreStatus; }
    StatusLine *warningLine() const { return m_warning; }
    /** Says which backup the restore put in place; null on a page not built after a restore. */
    InlineNotice *restoredNotice() const { return m_restoredNotice; }
    /** The switch button to this store, else null. */
    QPushButton *switchButton(StoreSelection target) const;
    /** The restore button of the listed backup, else null. */
    QPushButton *restoreButton(const QString &backupID) const;

    /** Asks before restoring the backup; the answer restores it or does nothing. */
    void confirmRestore(const QString &backupID);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FormSection *addSection(const QString &name, const QString &header);
    void addDatabaseBlock();
    void showState();
    void showOverview();
    void showBackups();
    void showRestoreProgress();

    SettingsContext m_context;
    std::unique_ptr<DataImportSession> m_session;
    DataImportStore *m_store;
    DataImportPageModel *m_model;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    SettingsCard *m_trashCard = nullptr;
    SettingsCard *m_backfillCard = nullptr;
    QProgressBar *m_overviewProgress = nullptr;
    QWidget *m_overviewRows = nullptr;
    QVBoxLayout *m_overviewLayout = nullptr;
    QWidget *m_backupRows = nullptr;
    QVBoxLayout *m_backupLayout = nullptr;
    QLabel *m_restoreStatus = nullptr;
    QProgressBar *m_restoreProgress = nullptr;
    FormSection *m_warningSection = nullptr;
    StatusLine *m_warning = nullptr;
    InlineNotice *m_restoredNotice = nullptr;
};

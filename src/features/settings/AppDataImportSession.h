/*
 * Adapts AppSession to the DataImportSession interface, so code written against that interface can
 * switch stores, restore backups and take messages without knowing the application's session.
 */
#pragma once

#include "features/settings/DataImportSession.h"

class AppSession;

/** The page's session calls on the application's session. */
class AppDataImportSession final : public DataImportSession
{
public:
    /** `session` must outlive this. */
    explicit AppDataImportSession(AppSession &session) : m_session(session) {}

    StoreSelection selection() const override;
    AppFlavor flavor() const override;
    void switchStore(StoreSelection target) override;
    QString backupRoot() const override;
    void restore(const StoreBackup::Backup &backup, const StoreBackup::Progress &progress,
                 std::function<void()> finished) override;
    std::optional<QString> takeNotice() override;
    std::optional<StoreBackup::Backup> takeRestoredBackup() override;

private:
    /* Not owned; a reference, so calls see the session's present state. */
    AppSession &m_session;
};

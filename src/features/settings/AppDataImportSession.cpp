/*
 * Forwards the import page's calls to the one AppSession and keeps no state of its own, so results
 * and exceptions reach the page as the session gives them.
 */
#include "features/settings/AppDataImportSession.h"

#include "features/session/AppSession.h"

StoreSelection AppDataImportSession::selection() const
{
    return m_session.selection();
}

AppFlavor AppDataImportSession::flavor() const
{
    return m_session.flavor();
}

void AppDataImportSession::switchStore(StoreSelection target)
{
    m_session.switchStore(target);
}

QString AppDataImportSession::backupRoot() const
{
    // The getter returns the locating function and the second pair of parentheses runs it, so the
    // folder is located anew on each call.
    return m_session.locateBackups()();
}

void AppDataImportSession::restore(const StoreBackup::Backup &backup,
                                   const StoreBackup::Progress &progress,
                                   std::function<void()> finished)
{
    m_session.restoreImportBackup(backup, progress, std::move(finished));
}

std::optional<QString> AppDataImportSession::takeNotice()
{
    return m_session.takeNotice();
}

std::optional<StoreBackup::Backup> AppDataImportSession::takeRestoredBackup()
{
    return m_session.takeRestoredBackup();
}

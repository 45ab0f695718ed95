/*
 * Words each reason why a backup or restore did not go through, and says in most cases what was
 * left undone. The kind picks the sentence, and the one value stored by the factories is inserted
 * where the sentence has a place for it.
 */
#include "persistence/errors/StoreBackupFailure.h"

using namespace Qt::StringLiterals;

// m_value has a different meaning per kind: a folder name, a German reason or the aside folder.
// Kinds whose factory passes none leave it empty and must not insert it, or the message would show
// empty brackets or quotes.
std::optional<QString> StoreBackupFailure::germanDescription() const
{
    switch (m_kind) {
    case Kind::BackupExists:
        return u"Eine Sicherung „"_s + m_value
            + u"“ existiert bereits. Bitte kurz warten und erneut versuchen."_s;
    case Kind::VerificationFailed:
        return u"Die Sicherung konnte nicht bestätigt werden ("_s + m_value
            + u"). Der Import wurde nicht ausgeführt."_s;
    case Kind::StoreMissing:
        return u"Die Datenbankdatei wurde nicht gefunden. Es wurde keine Sicherung angelegt."_s;
    case Kind::RestoreTargetMissing:
        return u"Die ausgewählte Sicherung ist unvollständig. Es wurde nichts verändert."_s;
    case Kind::BackupInsideStoreFolder:
        return u"Der Sicherungsordner darf nicht im Datenbankordner liegen. Es wurde keine "
               u"Sicherung angelegt."_s;
    case Kind::DiskFull:
        return u"Für die Sicherung ist nicht genug Speicherplatz frei. Es wurde keine Sicherung "
               u"angelegt."_s;
    case Kind::FolderNotWritable:
        return u"In den Sicherungsordner kann nicht geschrieben werden. Es wurde keine Sicherung "
               u"angelegt."_s;
    case Kind::RestoreFailed:
        return u"Die Sicherung konnte nicht wiederhergestellt werden ("_s + m_value
            + u"). Es wurde nichts verändert."_s;
    case Kind::BackupOutsideRoot:
        return u"Die ausgewählte Sicherung liegt nicht im Sicherungsordner. Es wurde nichts "
               u"verändert."_s;
    case Kind::FolderUnreadable:
        return u"Der Sicherungsordner konnte nicht gelesen werden ("_s + m_value
            + u"). Es werden keine Sicherungen angezeigt."_s;
    // The message has to name the folder, because the store is no longer in its usual place and
    // this text tells the user where to find it.
    case Kind::StoreSetAside:
        return u"Die Sicherung konnte nicht wiederhergestellt werden, und die bisherige Datenbank "
               u"ließ sich nicht an ihren Platz zurückbringen. Sie liegt vollständig im Ordner „"_s
            + m_value + u"“. Es wurde nichts gelöscht und keine neue Datenbank angelegt."_s;
    }
    return std::nullopt;
}

QString StoreBackupFailure::domain() const
{
    // If such a failure passes through CRMError::wrap(), only this domain and the position of the
    // kind remain: DiskFull becomes "Tandor.StoreBackup.Failure 5".
    return u"Tandor.StoreBackup.Failure"_s;
}

/*
 * Gives each keychain status the German sentence a user can read, with advice on what to do where
 * unlocking or installing helps.
 */
#include "platform/keychain/KeychainError.h"

using namespace Qt::StringLiterals;

QString KeychainError::errorDescription() const
{
    // Without a default case, the compiler can warn when a new Status has no text here.
    switch (m_status) {
    case Status::NotFound:
        return u"Der Eintrag wurde im Schlüsselbund nicht gefunden."_s;
    case Status::Unavailable:
        return u"Der Schlüsselbund ist nicht verfügbar. Tandor braucht einen Schlüsselbund-Dienst "
               u"(zum Beispiel den GNOME-Schlüsselbund), der installiert und entsperrt ist."_s;
    case Status::AccessDenied:
        return u"Der Schlüsselbund ist gesperrt oder hat den Zugriff verweigert. Bitte entsperren "
               u"Sie den Schlüsselbund und versuchen Sie es erneut."_s;
    case Status::Failed:
        return u"Der Schlüsselbund hat den Vorgang abgelehnt."_s;
    }
    return {};
}

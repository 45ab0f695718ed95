/*
 * Builds the errors raised while a store is looked up and opened, and words them twice:
 * description() gives a short English form for the log, germanDescription() the text for the user.
 * Kinds that wrap a failure go through withSummary(), while the mismatch and write protection fill
 * m_found with different things, an environment text or a folder. Both wordings depend on the kind
 * to know which fields are set.
 */
#include "persistence/errors/PersistenceError.h"

#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by the position of the kind, so the names must stand in the order of the enum:
// StoreInUse is position 9 and finds "storeInUse". The array length is not tied to the enum, so a
// new kind without a name here would compile and read past the end.
constexpr const char *kindNames[] = {
    "storeDirectoryUnavailable", "storeOpenFailed",
    "environmentMismatch",       "metadataSetupFailed",
    "modelNotFound",             "productionStoreNotEnabled",
    "unsupportedStoreVersion",   "storeNotAvailableInThisApp",
    "productionStoreMissing",    "storeInUse",
    "storeWriteProtected",
};

} // namespace

PersistenceError PersistenceError::withSummary(Kind kind, ErrorSummary summary)
{
    PersistenceError error(kind);
    error.m_summary = std::move(summary);
    return error;
}

PersistenceError PersistenceError::storeDirectoryUnavailable(ErrorSummary summary)
{
    return withSummary(Kind::StoreDirectoryUnavailable, std::move(summary));
}

PersistenceError PersistenceError::storeOpenFailed(ErrorSummary summary)
{
    return withSummary(Kind::StoreOpenFailed, std::move(summary));
}

PersistenceError PersistenceError::metadataSetupFailed(ErrorSummary summary)
{
    return withSummary(Kind::MetadataSetupFailed, std::move(summary));
}

// The found environment stays a text because the store may hold one that matches no
// StoreEnvironment value, and the message has to show it as it is.
PersistenceError PersistenceError::environmentMismatch(StoreEnvironment expected, QString found)
{
    PersistenceError error(Kind::EnvironmentMismatch);
    error.m_expected = expected;
    error.m_found = std::move(found);
    return error;
}

PersistenceError PersistenceError::storeWriteProtected(QString folder)
{
    PersistenceError error(Kind::StoreWriteProtected);
    error.m_found = std::move(folder);
    return error;
}

QString PersistenceError::description() const
{
    QString text = QString::fromLatin1(kindNames[int(m_kind)]);
    // A summary of "unknown" and 0 gives "storeOpenFailed(unknown 0)".
    if (m_summary)
        text += u'(' + m_summary->text() + u')';
    // m_expected is set only by environmentMismatch(), so it also tells that m_found holds an
    // environment here. The quotes keep an empty found text visible in the log.
    if (m_expected)
        text += u"(expected: "_s + enumRawValue(*m_expected) + u", found: \""_s + m_found + u"\")"_s;
    return text;
}

std::optional<QString> PersistenceError::germanDescription() const
{
    const QString summary = m_summary ? m_summary->text() : QString();
    switch (m_kind) {
    case Kind::StoreDirectoryUnavailable:
        return u"Der Ordner für die lokale Datenbank ist nicht verfügbar ("_s + summary + u")."_s;
    case Kind::StoreOpenFailed:
        return u"Die lokale Datenbank konnte nicht geöffnet werden ("_s + summary
            + u"). Es wurde nichts gelöscht oder ersetzt."_s;
    case Kind::EnvironmentMismatch:
        return u"Die lokale Datenbank gehört zur Umgebung „"_s + m_found + u"“, erwartet war „"_s
            + (m_expected ? enumRawValue(*m_expected) : QString())
            + u"“. Sie wurde nicht verändert."_s;
    case Kind::MetadataSetupFailed:
        return u"Die lokale Datenbank konnte nicht eingerichtet werden ("_s + summary + u")."_s;
    case Kind::ModelNotFound:
        return u"Das Datenmodell der App wurde nicht gefunden. Die App-Installation ist "
               u"unvollständig."_s;
    case Kind::ProductionStoreNotEnabled:
        return u"Die Produktivdatenbank kann nur in der Produktiv-App geöffnet werden, und die "
               u"Produktiv-App öffnet keine andere Datenbank."_s;
    case Kind::UnsupportedStoreVersion:
        return u"Die lokale Datenbank stammt aus einer unbekannten Version des Datenmodells. Sie "
               u"wurde nicht verändert und nicht migriert."_s;
    case Kind::StoreNotAvailableInThisApp:
        return u"Diese Datenbank kann in dieser App nicht geöffnet werden."_s;
    case Kind::ProductionStoreMissing:
        return u"Die Produktivdatenbank wurde nicht gefunden. Es wurde keine neue, leere "
               u"Datenbank angelegt."_s;
    case Kind::StoreInUse:
        // One wording for the refusal, wherever it is raised.
        return StoreError(StoreError::Kind::StoreInUse, QString()).germanDescription();
    // m_found holds the folder for this kind. The wording comes from StoreError, as for
    // StoreInUse, so a change of the text belongs there.
    case Kind::StoreWriteProtected:
        return StoreError::writeProtected(m_found).germanDescription();
    }
    return std::nullopt;
}

QString PersistenceError::domain() const
{
    // CRMError::wrap() recognises this class by its type, not by this text. The text matters where
    // only the domain and code are kept, as in an ErrorSummary.
    return u"Tandor.PersistenceError"_s;
}

/*
 * Composes the German alert text; version "2.1", build "214" and installed "2.0 (198)" appear as
 * "2.1 (214)" and "2.0 (198)".
 */
#include "features/shared/update/AvailableUpdate.h"

using namespace Qt::StringLiterals;

QString AvailableUpdate::message(const QString &installed) const
{
    return u"Tandor "_s + displayVersion + u" ("_s + build + u") ist verfügbar. Installiert ist "_s
        + installed + u".\n"_s
        + u"Kundendaten, Gerätezugang und Warteschlange bleiben bei der Aktualisierung erhalten. "_s
        + u"Installiert wird erst nach Ihrer Bestätigung."_s;
}

/*
 * Turns the caller's snapshot of environment, server features and queue counts into reasons for
 * refusal. Development and ImportReview are refused outright, Test passes without a look at the
 * rest, and SyncTest and Production must satisfy both the features and the queue. Their reasons
 * are collected, with the server's ahead of the queue's.
 */
#include "import/backfill/LegacyBackfillGate.h"

using namespace Qt::StringLiterals;

QStringList LegacyBackfillGate::blockers() const
{
    switch (environment) {
    case StoreEnvironment::Development:
    case StoreEnvironment::ImportReview:
        return {u"In dieser Datenbank nicht vorgesehen."_s};
    case StoreEnvironment::Test:
        return {};
    case StoreEnvironment::SyncTest:
    case StoreEnvironment::Production:
        break;
    }
    QStringList reasons;
    if (!serverFeatures)
        reasons.append(u"Noch kein Abgleich in dieser Sitzung – bitte zuerst „Jetzt synchronisieren“."_s);
    else if (!serverFeatures->contains(u"bookings"_s))
        reasons.append(u"Der Server nimmt Angaben zum Tier erst mit Protokoll 3 an (beide Geräte auf "
                       u"1.7.0, dann freigeschaltet)."_s);
    if (counts.pending > 0 || counts.failed > 0 || counts.conflicts > 0)
        reasons.append(u"Die Warteschlange ist nicht leer ("_s + QString::number(counts.pending)
                       + u" offen / "_s + QString::number(counts.failed) + u" fehlgeschlagen / "_s
                       + QString::number(counts.conflicts) + u" Konflikte) – zuerst synchronisieren."_s);
    return reasons;
}

bool LegacyBackfillGate::watchesQueue() const
{
    return environment == StoreEnvironment::SyncTest || environment == StoreEnvironment::Production;
}

bool LegacyBackfillGate::writesRejections() const
{
    // An announced feature set decides even in Test; the environment only counts while there is
    // none.
    if (serverFeatures)
        return serverFeatures->contains(u"legacyRejections"_s);
    return environment == StoreEnvironment::Test;
}

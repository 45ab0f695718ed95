/*
 * Turns reset counts and sync state into the German sentences shown around an organisation reset.
 * notice() builds on summary(), while blocker() works through its checks in a fixed order and
 * returns the first reason it finds, or nothing when the reset may run.
 */
#include "features/organisation/OrganisationResetTexts.h"

#include "domain/tags/OrganisationResetPreview.h"

using namespace Qt::StringLiterals;

namespace {

// Only exactly 1 takes the singular: 0 gives "0 Gruppen", 1 gives "1 Gruppe".
QString resetTextsCount(qint64 count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

QString OrganisationResetTexts::summary(const OrganisationResetPreview &counts)
{
    return QStringList{
        resetTextsCount(counts.groups, u"Gruppe"_s, u"Gruppen"_s),
        resetTextsCount(counts.flags, u"Flag"_s, u"Flags"_s),
        resetTextsCount(counts.legacyColors, u"alte Farbmarkierung"_s, u"alte Farbmarkierungen"_s),
        resetTextsCount(counts.activeAssignments, u"Zuweisung"_s, u"Zuweisungen"_s),
    }.join(u", "_s);
}

QString OrganisationResetTexts::notice(const OrganisationResetPreview &removed)
{
    if (removed.isEmpty())
        return u"Nichts zurückzusetzen."_s;
    return u"Zurückgesetzt: "_s + summary(removed) + u". Wird mit dem nächsten Abgleich übertragen."_s;
}

std::optional<QString> OrganisationResetTexts::blocker(const OrganisationDeletionGate &gate,
                                                       const OrganisationSyncState &sync)
{
    // Any environment other than these two returns before both the gate's refusal and the ledger
    // are consulted.
    if (gate.environment != StoreEnvironment::SyncTest
        && gate.environment != StoreEnvironment::Production) {
        return std::nullopt;
    }
    if (auto refusal = gate.refusal())
        return refusal;
    const auto counts = sync.ledgerCounts();
    // One non-zero count is enough to block. With 3 pending, 2 conflicts and 0 failed the text
    // reads "Zuerst synchronisieren: 3 offen, 2 Konflikte, 0 nicht übertragen."
    if (!counts || (counts->pending == 0 && counts->failed == 0 && counts->conflicts == 0))
        return std::nullopt;
    return u"Zuerst synchronisieren: "_s + QString::number(counts->pending) + u" offen, "_s
        + QString::number(counts->conflicts) + u" Konflikte, "_s + QString::number(counts->failed)
        + u" nicht übertragen."_s;
}

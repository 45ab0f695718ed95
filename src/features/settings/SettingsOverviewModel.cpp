/*
 * Gathers the texts of the settings overview from the repository, the stored settings and the
 * updater. The tag counts and the data summary are kept as members and renewed by reload(), which
 * the revision follower triggers; the other summaries are composed anew on each call. Whatever the
 * source, the outcome is the single signal changed(), after which a listener asks for the
 * summaries again. The static functions hold the wording and work on plain values, without a
 * model.
 */
#include "features/settings/SettingsOverviewModel.h"

#include "features/settings/DiagnosticsEnvironment.h"

#include "domain/backfill/LegacyBackfillPlan.h"
#include "features/backfill/LegacyBackfillPlanCache.h"
#include "features/session/AppDependencies.h"
#include "features/settings/AppearanceSettings.h"
#include "features/settings/UpdateSettingsSection.h"
#include "features/shared/update/AppUpdater.h"
#include "persistence/errors/UserFacingMessage.h"
#include "platform/UserDefaults.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

// Only these two kinds of store have their backfill plan read; the others get a fixed data
// summary.
bool overviewIsSyncedStore(StoreEnvironment environment)
{
    return environment == StoreEnvironment::SyncTest || environment == StoreEnvironment::Production;
}

// Only exactly 1 takes the singular: 0 gives "0 Gruppen", 1 gives "1 Gruppe".
QString overviewCounted(int count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

// The context is moved into m_context, so the initialisers after it must read the member, not the
// parameter; this relies on m_context being declared first. Until the first reload() the tag
// summary shows zero counts and the data summary is the one without a plan.
SettingsOverviewModel::SettingsOverviewModel(SettingsContext context, UserDefaults &defaults,
                                             QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_defaults(defaults)
    , m_organisation(SettingsSummary::plain(organisationSummary(0, 0)))
    , m_data(dataSummary(m_context.storeInfo.environment, nullptr))
    , m_follower(new RevisionFollower([this] { return repository().revision(); }, this))
{
    // A sync pass commits many times in one turn; one read follows them all.
    connect(&repository(), &CRMRepository::revisionChanged, m_follower,
            &RevisionFollower::revisionChanged);
    connect(m_follower, &RevisionFollower::readDue, this, &SettingsOverviewModel::reload);
    // Of the stored settings only these two appear in a summary. Nothing is read here, because the
    // getters fetch the values when asked.
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == UserDefaults::spellChecking.name || key == UserDefaults::appearanceMode.name)
            Q_EMIT changed();
    });
    if (AppUpdater *updater = m_context.updater)
        connect(updater, &AppUpdater::automaticChecksChanged, this, &SettingsOverviewModel::changed);
}

SettingsOverviewModel::~SettingsOverviewModel() = default;

CRMRepository &SettingsOverviewModel::repository() const
{
    return m_context.dependencies->repository();
}

// A running sync engine takes precedence; whether pairing is possible matters only without one.
SettingsOverviewModel::Connection SettingsOverviewModel::connection() const
{
    if (m_context.dependencies->syncEngine())
        return Connection::Sync;
    return m_context.dependencies->canPair() ? Connection::Pairing : Connection::LocalOnly;
}

// An updater may exist without a channel, so both are checked.
bool SettingsOverviewModel::hasUpdateCard() const
{
    return m_context.updater && m_context.updater->channel();
}

QString SettingsOverviewModel::textInputSummary() const
{
    return textInputSummary(m_defaults.value(UserDefaults::spellChecking));
}

QString SettingsOverviewModel::appearanceSummary() const
{
    return appearanceSummary(AppearanceSettings::mode(m_defaults));
}

QString SettingsOverviewModel::updateSummary() const
{
    if (!hasUpdateCard())
        return {};
    // hasUpdateCard() has already established that the updater and its channel exist, which both
    // dereferences here depend on.
    const AppUpdater &updater = *m_context.updater;
    return updateSummary(updater.installedVersion(), *updater.channel(),
                         updater.isChannelConfigured(), updater.automaticChecks());
}

QString SettingsOverviewModel::appSummary() const
{
    return u"Version "_s + appVersion() + u" · "_s + environmentWord(m_context.storeInfo.environment);
}

void SettingsOverviewModel::setShown(bool shown)
{
    m_follower->setShown(shown);
}

// Reads the tags and the plan independently: a failure in one is turned into a summary of its own
// and does not keep the other from being read. No exception from either read leaves the function.
void SettingsOverviewModel::reload()
{
    // Noted before reading, not after, so a change during the read leaves a revision that differs
    // from the noted one.
    m_follower->markRead(repository().revision());
    try {
        int groups = 0;
        int flags = 0;
        // Definitions of another kind than group or flag are counted in neither number.
        for (const TagDefinitionRecord &definition : repository().tagDefinitions(false, false)) {
            if (definition.kind == TagKindValue::Group)
                ++groups;
            else if (definition.kind == TagKindValue::Flag)
                ++flags;
        }
        m_organisation = SettingsSummary::plain(organisationSummary(groups, flags));
    } catch (...) {
        // Zero counts would look like an empty store.
        m_organisation = SettingsSummary::status(UserFacingMessage::text(std::current_exception()),
                                                 u"exclamationmark.triangle.fill"_s,
                                                 StatusTone::Problem);
    }
    const StoreEnvironment environment = m_context.storeInfo.environment;
    // For other stores m_data keeps the value from the constructor, which depends only on the
    // environment.
    if (overviewIsSyncedStore(environment)) {
        try {
            m_data = dataSummary(environment, &m_context.dependencies->legacyBackfillPlans().plan());
        } catch (...) {
            // Falls back to the neutral text, so a count from an earlier read does not linger.
            // Unlike with the tags, the error itself is not shown.
            m_data = dataSummary(environment, nullptr);
        }
    }
    // Sent once after both parts, also when a read failed, since the error text is a new summary
    // too.
    Q_EMIT changed();
}

QString SettingsOverviewModel::organisationSummary(int groups, int flags)
{
    return overviewCounted(groups, u"Gruppe"_s, u"Gruppen"_s) + u" · "_s
        + overviewCounted(flags, u"Flag"_s, u"Flags"_s) + u" · Farben eingebaut"_s;
}

QString SettingsOverviewModel::textInputSummary(bool spellChecking)
{
    // Linux offers no correction or capitalisation in notes; those two are only kept.
    return u"Rechtschreibung "_s + (spellChecking ? u"an"_s : u"aus"_s)
        + u" · Korrektur, Großschreibung: nur gespeichert"_s;
}

QString SettingsOverviewModel::appearanceSummary(AppearanceMode mode)
{
    return u"Erscheinungsbild: "_s + AppearanceSettings::title(mode);
}

QString SettingsOverviewModel::updateSummary(const QString &installedVersion, UpdateChannel channel,
                                             bool configured, bool automaticChecks)
{
    // A missing configuration outweighs the stored choice: with automatic checks on but nothing
    // configured, the text is still "nicht eingerichtet".
    const QString checks = !configured ? u"nicht eingerichtet"_s
        : automaticChecks              ? u"täglich automatisch"_s
                                       : u"nur manuell"_s;
    return installedVersion + u" · Kanal "_s + UpdateSettingsSection::channelText(channel)
        + u" · "_s + checks;
}

// The order of the checks sets the priority: open reviews come before decided but unapplied
// entries, and "alles erledigt" is left for a plan with neither. With 3 open reviews and 5 planned
// facts the result is the attention line "Alte Tierdaten: 3 warten auf Entscheidung", and the 5
// are not mentioned.
SettingsSummary SettingsOverviewModel::dataSummary(StoreEnvironment environment,
                                                   const LegacyBackfillPlan *plan)
{
    // Synced stores leave the switch, as only their text depends on the plan. There is no default
    // case, so a compiler can warn about a newly added environment.
    switch (environment) {
    case StoreEnvironment::Development:
    case StoreEnvironment::Test:
        return SettingsSummary::plain(u"Importdaten, Datenbank wechseln"_s);
    case StoreEnvironment::ImportReview:
        return SettingsSummary::plain(u"Importprüfung · Sicherungen der Importdatenbank"_s);
    case StoreEnvironment::SyncTest:
    case StoreEnvironment::Production:
        break;
    }
    // A missing plan must not read as finished, so this text only names the topics.
    if (!plan)
        return SettingsSummary::plain(u"Alte Tierdaten, Importdaten"_s);
    if (const int open = plan->openReviewCount(); open > 0) {
        return SettingsSummary::status(u"Alte Tierdaten: "_s + QString::number(open)
                                           + u" warten auf Entscheidung"_s,
                                       u"hand.raised.fill"_s, StatusTone::Attention);
    }
    // Planned rejections count as much as planned facts: either one alone means that decisions
    // still wait to be applied.
    if (!plan->plannedFacts().isEmpty() || !plan->plannedRejections().isEmpty())
        return SettingsSummary::plain(u"Alte Tierdaten: entschieden, noch nicht übernommen"_s);
    return SettingsSummary::plain(u"Alte Tierdaten: alles erledigt"_s);
}

// Production leaves the switch for the final return, which therefore also answers for a value
// outside the enumeration.
QString SettingsOverviewModel::environmentWord(StoreEnvironment environment)
{
    switch (environment) {
    case StoreEnvironment::Development:
        return u"Entwicklung"_s;
    case StoreEnvironment::Test:
        return u"Automatischer Test"_s;
    case StoreEnvironment::ImportReview:
        return u"Importprüfung"_s;
    case StoreEnvironment::SyncTest:
        return u"TEST"_s;
    case StoreEnvironment::Production:
        break;
    }
    return u"Produktiv"_s;
}

QString SettingsOverviewModel::appVersion()
{
    return DiagnosticsEnvironment::appVersion();
}

#include "moc_SettingsOverviewModel.cpp"

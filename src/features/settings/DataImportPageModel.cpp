/*
 * Holds the state and texts of the data and import page and runs its store switch and its restore
 * of a backup. Commits reach the model through the revision follower, whose readDue signal runs
 * reload; that reads the trash, the overview of imported data and, depending on the environment,
 * the backfill counts or the backup list. The overview may be read on a pool thread, in which case
 * its answer arrives after reload has gone on and is matched by a token. Caught failures are kept
 * as text for the page, and changed tells it to draw again.
 */
#include "features/settings/DataImportPageModel.h"

#include "base/thread/OffThread.h"
#include "domain/calendar/TimestampFormatting.h"
#include "domain/trash/TrashTexts.h"
#include "features/import/ImportPhaseContent.h"
#include "features/settings/DataImportSession.h"
#include "features/sync/StoreProfileLabel.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/stores/StoreLocator.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

DataImportPageModel::DataImportPageModel(DataImportStore &store, DataImportSession *session,
                                         StoreEnvironment environment, bool hasServer, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_session(session)
    , m_environment(environment)
    , m_hasServer(hasServer)
    , m_follower(new RevisionFollower([&store] { return store.revision(); }, this))
{
    connect(&store, &DataImportStore::revisionChanged, m_follower, &RevisionFollower::revisionChanged);
    connect(m_follower, &RevisionFollower::readDue, this, &DataImportPageModel::reload);
    // A restore left how it ended for the page of the window built after it.
    if (m_session) {
        m_message = m_session->takeNotice();
        m_restored = m_session->takeRestoredBackup();
    }
}

bool DataImportPageModel::showsBackfill() const
{
    // Neither environment is ImportReview, so this and showsBackups never hold together; reload
    // relies on that when it reads either the counts or the backups.
    return m_environment == StoreEnvironment::SyncTest || m_environment == StoreEnvironment::Production;
}

bool DataImportPageModel::showsDatabase() const
{
    return m_session && m_environment != StoreEnvironment::Production;
}

SettingsSummary DataImportPageModel::trashSummary() const
{
    // An unreadable trash must not look empty.
    if (m_trashError)
        return SettingsSummary::status(*m_trashError, u"exclamationmark.triangle.fill"_s,
                                       StatusTone::Problem);
    return SettingsSummary::plain(trashSummary(m_trashCount, m_hasServer));
}

QString DataImportPageModel::trashSummary(int count, bool hasServer)
{
    // Three forms: 0 gives "leer" without the note on restoring, 1 gives "1 gelöschter Eintrag ·
    // …" and 3 gives "3 gelöschte Einträge · …".
    if (count == 0)
        return u"leer"_s;
    const QString entries =
        count == 1 ? u"1 gelöschter Eintrag"_s : QString::number(count) + u" gelöschte Einträge"_s;
    return entries + u" · "_s + TrashTexts::restorable(hasServer);
}

SettingsSummary
DataImportPageModel::legacySummary(const std::optional<DataImportStore::LegacyCounts> &counts)
{
    if (!counts)
        return SettingsSummary::plain(u"Vorschau wird berechnet …"_s);
    // Open entries outrank decided ones: with 2 open and 5 decided the text is "2 warten auf
    // Entscheidung". The applied and rejected counts appear only once nothing is open or decided.
    if (counts->open > 0)
        return SettingsSummary::status(QString::number(counts->open) + u" warten auf Entscheidung"_s,
                                       u"hand.raised.fill"_s, StatusTone::Attention);
    if (counts->decided > 0)
        return SettingsSummary::plain(u"Entschieden, noch nicht übernommen"_s);
    return SettingsSummary::plain(u"Alles erledigt · "_s + QString::number(counts->applied)
                                  + u" übernommen · "_s + QString::number(counts->rejected)
                                  + u" nicht übernommen"_s);
}

QList<DataImportPageModel::Row> DataImportPageModel::overviewRows(const ImportDataOverview &overview)
{
    QList<Row> rows;
    for (const ImportDataOverview::Table &table : overview.tables) {
        // By the keys' own text, not by their labels.
        QStringList counts;
        for (auto it = table.byResolution.cbegin(); it != table.byResolution.cend(); ++it)
            counts.append(resolutionLabel(it.key()) + u' ' + QString::number(it.value()));
        // With "imported" at 12 and "deferred" at 3 the value reads "zurückgestellt 3 · übernommen
        // 12", since "deferred" sorts before "imported".
        rows.append({u"Tabelle „"_s + table.title + u"“"_s, counts.join(u" · "_s)});
    }
    for (const ImportDataOverview::Package &package : overview.packages) {
        QString value = package.fileName;
        if (package.appliedAt)
            value += u" · "_s + TimestampFormatting::display(*package.appliedAt);
        rows.append({u"Importpaket"_s, value});
    }
    return rows;
}

QString DataImportPageModel::resolutionLabel(const QString &key)
{
    if (key == u"imported")
        return u"übernommen"_s;
    if (key == u"deferred")
        return u"zurückgestellt"_s;
    if (key == u"emptyPage")
        return u"leere Seite"_s;
    // A key without a label is shown as it is, so its count does not vanish from the row.
    return key;
}

QString DataImportPageModel::backupDateText(const StoreBackup::Backup &backup)
{
    // A backup whose creation time is unknown is named by its id, so the text still tells it from
    // others.
    return backup.createdAt ? TimestampFormatting::display(*backup.createdAt) : backup.id;
}

std::optional<QString> DataImportPageModel::restoredNotice() const
{
    return m_restored ? std::optional(restoredText(*m_restored)) : std::nullopt;
}

QString DataImportPageModel::restoredText(const StoreBackup::Backup &backup)
{
    const QString from = u"Wiederhergestellt aus der Sicherung „"_s + backup.id + u"“"_s;
    // A folder name that is no date says nothing more by a date.
    if (!backup.createdAt)
        return from + u'.';
    return from + u" vom "_s + TimestampFormatting::display(*backup.createdAt) + u'.';
}

QString DataImportPageModel::backupSizeText(const StoreBackup::Backup &backup)
{
    return ImportPhaseContent::fileSize(backup.byteCount);
}

QString DataImportPageModel::openedLabel() const
{
    return m_session ? StoreProfileLabel::text(m_session->selection()) : QString();
}

QList<StoreSelection> DataImportPageModel::switchTargets() const
{
    if (!m_session)
        return {};
    QList<StoreSelection> targets = StoreSelection::available(m_session->flavor());
    // The open store is no target; the list is empty when it is the only one available.
    targets.removeAll(m_session->selection());
    return targets;
}

QString DataImportPageModel::switchTitle(StoreSelection target)
{
    return u"Wechseln zu: "_s + StoreProfileLabel::text(target);
}

QString DataImportPageModel::databaseFooter() const
{
    if (m_environment == StoreEnvironment::SyncTest)
        return u"Es ist immer nur ein TEST-Profil geöffnet. Gewechselt wird nur, wenn kein Formular "
               u"offen ist; ein laufender Abgleich wird dabei abgebrochen. Beide Profile enthalten "
               u"nur synthetische Testdaten."_s;
    return u"Es ist immer nur eine Datenbank geöffnet. Gewechselt wird nur, wenn kein Formular offen "
           u"ist. Die Entwicklungsdatenbank enthält nur fiktive Daten; die Importprüfung echte "
           u"Kundendaten zur Prüfung des Imports."_s;
}

void DataImportPageModel::setShown(bool shown)
{
    // The backups are files, not rows: a page shown again reads them anew.
    if (shown)
        m_follower->markFailed();
    m_follower->setShown(shown);
}

void DataImportPageModel::reload()
{
    // Taken before the reads and reported to the follower at the end, so a commit made in between
    // carries a later revision and does not pass as read.
    const qint64 revision = m_store.revision();
    bool changedSomething = false;
    int trashCount = 0;
    std::optional<QString> trashError;
    try {
        trashCount = m_store.trashCount();
    } catch (...) {
        // A failure here ends in a field of its own and does not stop the reads below; the count
        // is then 0, and trashSummary shows the error in its place.
        trashError = UserFacingMessage::text(std::current_exception());
    }
    // exchange stores the new value and returns the old one, so a step from 2 to 3 compares 2 with
    // 3 and counts as a change. The |= evaluates its right side every time; a short-circuiting ||
    // could skip the assignment.
    changedSomething |= std::exchange(m_trashCount, trashCount) != trashCount;
    changedSomething |= std::exchange(m_trashError, trashError) != trashError;

    // A read under way answers for an older revision.
    const quint64 overviewToken = ++m_overviewToken;
    try {
        // A store that hands over a read function has its overview read elsewhere, and reload goes
        // on without waiting. Otherwise the overview is read right here and counts towards
        // changedSomething.
        DataImportStore::OverviewRead offThread = m_store.importDataOverviewRead();
        if (offThread.read)
            readOverview(overviewToken, std::move(offThread));
        else
            changedSomething |= takeOverview(m_store.importDataOverview());
    } catch (...) {
        // The plan and the backups wait for an overview that can be read.
        setMessage(UserFacingMessage::text(std::current_exception()));
        // Emitted whatever changedSomething says, which also announces a trash count that has just
        // changed. The return skips markRead, so this revision is not reported as read.
        Q_EMIT changed();
        return;
    }

    if (showsBackfill()) {
        try {
            const DataImportStore::LegacyCounts counts = m_store.legacyCounts();
            // An optional without a value differs from any counts, so the first read always counts
            // as a change.
            if (m_legacy != counts) {
                m_legacy = counts;
                changedSomething = true;
            }
        } catch (...) {
            // The counts read earlier stay. If there were none, legacySummary keeps saying that
            // the preview is being calculated, with this message beside it.
            setMessage(UserFacingMessage::text(std::current_exception()));
            changedSomething = true;
        }
    } else if (showsBackups()) {
        std::optional<QString> root;
        try {
            // Without a session the backups are looked for at the locator's default path.
            root = m_session ? m_session->backupRoot() : StoreLocator::importBackupsPath();
        } catch (...) {
            // Without a folder the list stays as it was.
        }
        if (root) {
            QList<StoreBackup::Backup> backups;
            std::optional<QString> backupsError;
            try {
                backups = StoreBackup::list(*root);
            } catch (const StoreBackup::Failure &failure) {
                // Shown in place of the list: a folder not read must not look empty.
                backupsError = UserFacingMessage::text(failure);
            }
            // After a failure the new list is empty, so backups listed before give way to the
            // error.
            if (backups != m_backups || backupsError != m_backupsError) {
                m_backups = std::move(backups);
                m_backupsError = std::move(backupsError);
                changedSomething = true;
            }
        }
    }
    // Reached even if the trash, the counts or the backup folder could not be read. An overview
    // still being read is not waited for either; its callback reports a failure to the follower
    // itself.
    m_follower->markRead(revision);
    if (changedSomething)
        Q_EMIT changed();
}

void DataImportPageModel::readOverview(quint64 token, DataImportStore::OverviewRead read)
{
    // Thousands of import records: read on a pool thread while the block shows its progress.
    OffThread::run<ImportDataOverview>(
        this, std::move(read.read),
        [this, token, keep = std::move(read.keep)](std::optional<ImportDataOverview> overview,
                                                   const std::exception_ptr &error) {
            // If a reload raised the token from 4 to 5 meanwhile, the answer carrying 4 is
            // dropped, whether it is an overview or an error.
            if (token != m_overviewToken)
                return;
            if (!overview) {
                setMessage(UserFacingMessage::text(error));
                // Needed because reload does not wait for this read and may already have marked
                // the revision as read.
                m_follower->markFailed();
                Q_EMIT changed();
                return;
            }
            // Gets the overview before takeOverview moves it away; the order must not be swapped.
            keep(*overview);
            if (takeOverview(*std::move(overview)))
                Q_EMIT changed();
        });
}

bool DataImportPageModel::takeOverview(ImportDataOverview overview)
{
    // Before the first overview the optional is empty and unequal to any value, so even an
    // overview without tables is taken and ends the progress display.
    if (m_overview == overview)
        return false;
    m_overview = std::move(overview);
    return true;
}

void DataImportPageModel::switchStore(StoreSelection target)
{
    if (!m_session || m_restoring)
        return;
    try {
        m_session->switchStore(target);
    } catch (...) {
        setMessage(UserFacingMessage::text(std::current_exception()));
        Q_EMIT changed();
    }
}

void DataImportPageModel::restore(const QString &backupID)
{
    if (!m_session || m_restoring)
        return;
    const auto found = std::find_if(m_backups.cbegin(), m_backups.cend(),
                                    [&](const StoreBackup::Backup &backup) { return backup.id == backupID; });
    // The id is looked up in the current list, so one from a list that has since been replaced
    // does nothing.
    if (found == m_backups.cend())
        return;
    // A copy, because the iterator points into m_backups, and a reload set off by the signal below
    // could replace that list.
    const StoreBackup::Backup backup = *found;
    // Set before the signal, so listeners already find the page locked, and a second restore or a
    // store switch returns at its first check.
    m_restoring = true;
    m_restoreProgress.reset();
    Q_EMIT changed();
    // The window built after the reopening replaces this page before the restore has ended.
    const QPointer<DataImportPageModel> self(this);
    const StoreBackup::Progress progress = [self](qint64 done, qint64 total) {
        // Reports are ignored once the restore has ended, and a total of 0 would make the division
        // below meaningless.
        if (!self || !self->m_restoring || total <= 0)
            return;
        // Limited to 1: 30 of 120 bytes give 0.25, and 130 of 120 give 1, not more.
        self->m_restoreProgress = double(std::min(done, total)) / double(total);
        Q_EMIT self->restoreProgressChanged();
    };
    // The end of a restore as the session reports it. The lock is lifted before the signal, so the
    // page is drawn with its actions open again; if this model is gone by then, nothing happens.
    const auto finished = [self] {
        if (!self)
            return;
        self->m_restoring = false;
        self->m_restoreProgress.reset();
        // A failure after the store was closed is left for the page of the window built anew.
        Q_EMIT self->changed();
    };
    try {
        m_session->restore(backup, progress, finished);
    } catch (...) {
        // A restore that throws is ended here instead of through finished; otherwise the page
        // would stay locked.
        m_restoring = false;
        setMessage(UserFacingMessage::text(std::current_exception()));
        Q_EMIT changed();
    }
}

void DataImportPageModel::setMessage(const QString &text)
{
    // Keeps only the latest text, so a second failure in one reload replaces the first. It emits
    // nothing; callers see to the changed signal themselves.
    m_message = text;
}

QString DataImportPageModel::backfillFooter()
{
    return u"Gewicht, Alter und Verhalten beim Termin aus den alten Tabellen als datierte Angaben – "
           u"Prüfliste, einmalige Übernahme, Erledigte."_s;
}

QString DataImportPageModel::importDataFooter()
{
    return u"Originalwerte der alten Tabellen, unverändert gespeichert und in den Karten unter "
           u"„Importdaten“ sichtbar. Nur Anzahl und Datum – hier werden keine Kundendaten angezeigt."_s;
}

QString DataImportPageModel::backupsFooter()
{
    return u"Vor jeder Übernahme eines Imports wird die geschlossene Datenbank vollständig gesichert. "
           u"Beim Wiederherstellen wird der aktuelle Stand nicht gelöscht, sondern daneben aufbewahrt."_s;
}

QString DataImportPageModel::restoreTitle()
{
    return u"Sicherung wiederherstellen?"_s;
}

QString DataImportPageModel::restoringText()
{
    return u"Sicherung wird wiederhergestellt …"_s;
}

QString DataImportPageModel::restoreText()
{
    return u"Die Importdatenbank wird durch diese Sicherung ersetzt. Der aktuelle Stand wird vorher "
           u"daneben aufbewahrt."_s;
}

#include "moc_DataImportPageModel.cpp"

/*
 * Turns the workflow's state and the store's review list into what the import page shows, and
 * passes the page's actions on to the workflow. Workflow signals lead either to showPlan(), which
 * hands the plan to the disputes model between two signals, or to phaseChanged(). The review list
 * has a path of its own: a new revision or showing the page compares change stamps, m_reviewReads
 * starts readReview(), and takeReview() stores the result and frees the way for the next read.
 */
#include "features/import/ImportPageModel.h"

#include "base/app/Logging.h"
#include "base/thread/OffThread.h"
#include "domain/importplan/ImportPlan.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportSummaryContent.h"
#include "features/import/ImportWorkflow.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

ImportPageModel::ImportPageModel(CRMRepository &repository, ImportWorkflow *workflow, QObject *parent)
    : QObject(parent), m_repository(repository), m_disputes(new ImportDisputesModel(this)),
      m_workflow(workflow), m_reviewReads([this] { readReview(); })
{
    connect(&repository, &CRMRepository::revisionChanged, this, [this] {
        // A hidden page reads when it is shown again.
        if (m_shown)
            reloadReviewIfChanged();
    });
    // The repository connection above is already made, so the review list works without a
    // workflow.
    if (!workflow)
        return;
    connect(workflow, &ImportWorkflow::phaseChanged, this, [this] {
        // A read that ends without a plan takes the last one's sections away.
        if (m_showsPlan && !plan() && !isReadingAgain())
            showPlan();
        Q_EMIT phaseChanged();
    });
    connect(workflow, &ImportWorkflow::progressChanged, this, &ImportPageModel::phaseChanged);
    connect(workflow, &ImportWorkflow::loadedChanged, this, &ImportPageModel::phaseChanged);
    connect(workflow, &ImportWorkflow::planningChanged, this, [this] {
        // A plan that ends without a new one (failed, or overtaken by a reset) shows the old picks.
        if (!m_workflow->isPlanning())
            m_disputes->clearPending();
        Q_EMIT phaseChanged();
    });
    connect(workflow, &ImportWorkflow::planChanged, this, &ImportPageModel::showPlan);
    // The workflow may already hold a plan, whose planChanged() was sent before this model
    // listened.
    showPlan();
}

void ImportPageModel::showPlan()
{
    const ImportPlan *current = plan();
    // A new read keeps the rows shown until its plan replaces them, so the page keeps its place.
    if (!current && isReadingAgain())
        return;
    Q_EMIT planAboutToChange();
    // An empty plan clears the rows. The flag is set before planChanged(), so receivers that ask
    // isReadingAgain() get the new state.
    m_disputes->setPlan(current ? *current : ImportPlan());
    m_showsPlan = current != nullptr;
    Q_EMIT planChanged();
}

bool ImportPageModel::isReadingAgain() const
{
    // During the very first read m_showsPlan is still false, so that one does not count as reading
    // again.
    return m_workflow && m_workflow->phase().kind() == ImportPhase::Kind::Reading && m_showsPlan;
}

ImportWorkflow *ImportPageModel::workflow() const
{
    return m_workflow;
}

ImportPhaseContent ImportPageModel::phaseContent() const
{
    if (!m_workflow)
        return {};
    const ImportSourceLoader::Loaded *loaded = m_workflow->loaded();
    return ImportPhaseContent::of(m_workflow->phase(), loaded ? &loaded->info : nullptr,
                                  m_workflow->progress());
}

ImportPhaseContent ImportPageModel::applyProgress() const
{
    if (!m_workflow || m_workflow->phase().kind() != ImportPhase::Kind::Applying)
        return {};
    return phaseContent();
}

const ImportPlan *ImportPageModel::plan() const
{
    return m_workflow ? m_workflow->plan() : nullptr;
}

bool ImportPageModel::canChooseFile() const
{
    // True without a workflow as well; load() checks for one itself.
    return !m_workflow || !m_workflow->phase().isBusy();
}

bool ImportPageModel::canApply() const
{
    const ImportPlan *current = plan();
    // A plan only comes from a workflow, so m_workflow needs no check of its own after current.
    // While a pick is being planned, the plan is about to be replaced and must not be applied.
    return current && current->hasChanges() && !m_workflow->phase().isBusy()
           && !m_workflow->isPlanning();
}

QString ImportPageModel::applyMessage() const
{
    const ImportPlan *current = plan();
    return current ? applyMessage(*current) : QString();
}

QList<ImportReviewContent::Line> ImportPageModel::reviewLines() const
{
    // Only for a read with nothing to show yet; later reads leave the list or error in place until
    // they end.
    if (m_readingReview && !m_review && !m_reviewError)
        return {ImportReviewContent::reading()};
    // The list's lines were made along with the list, so only the error's line is made here and
    // put before them.
    return ImportReviewContent::lines(std::nullopt, m_reviewError) + m_reviewLines;
}

void ImportPageModel::setShown(bool shown)
{
    m_shown = shown;
    // m_reviewRevision is empty before the first good read and after a failed one, and then
    // differs from every revision. After a read at revision 7, showing the page at 9 goes on to
    // compare the stamps.
    if (shown && m_reviewRevision != m_repository.revision())
        reloadReviewIfChanged();
}

std::optional<ImportPageModel::ReviewStamps> ImportPageModel::reviewStamps() const
{
    PersistenceController &persistence = m_repository.persistence();
    // A closed store has no context to ask; without stamps, reloadReviewIfChanged() reads in any
    // case.
    if (persistence.isClosed())
        return std::nullopt;
    const StoreContext &context = persistence.context();
    return ReviewStamps{context.changeStamp(ImportSourceRecordMO::entityName),
                        context.changeStamp(ImportBatchMO::entityName)};
}

void ImportPageModel::reloadReviewIfChanged()
{
    // Answers to disputes and every other commit leave the records and runs alone: the list
    // read before is still the list.
    const std::optional<ReviewStamps> stamps = reviewStamps();
    if (stamps && stamps == m_reviewStamps) {
        // The list is current, so the new revision is noted and the next showing skips the stamps.
        // While a read runs its list is not there yet; takeReview() sets the revision then.
        if (!m_readingReview)
            m_reviewRevision = m_repository.revision();
        return;
    }
    reloadReview();
}

void ImportPageModel::reloadReview()
{
    m_reviewReads.ask();
}

// Reads on a pool thread when the store is a file, otherwise right here. Both ways end in
// takeReview(), which has to run once per read so that m_reviewReads can start another.
void ImportPageModel::readReview()
{
    // Taken before the read starts: if a commit moves revision 7 to 8 meanwhile, 7 is stored and
    // the next showing checks again.
    const qint64 revision = m_repository.revision();
    const std::optional<ReviewStamps> stamps = reviewStamps();
    // Asked for now; a read under way answers for these stamps.
    m_reviewStamps = stamps;
    const PersistenceController &persistence = m_repository.persistence();
    std::optional<KeptImportReview::Start> start;
    std::exception_ptr error;
    // A store in memory has no file that a second connection could open, so it is read through the
    // repository itself.
    if (!persistence.isClosed() && !persistence.location().isInMemory()) {
        try {
            start = m_repository.importReviewStart();
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (!start) {
        std::optional<ImportReviewList> review;
        // When the start already failed, its error is reported and no second read is tried.
        if (!error) {
            try {
                review = m_repository.importReviewList();
            } catch (...) {
                error = std::current_exception();
            }
        }
        m_readingReview = false;
        // The lines are made in a statement of their own, before the call below moves the list
        // away.
        QList<ImportReviewContent::Line> lines = ImportReviewContent::lines(review, std::nullopt);
        takeReview(std::move(review), std::move(lines), error, revision);
        return;
    }
    // Set before the signal, so receivers already see isReadingReview() as true.
    m_readingReview = true;
    Q_EMIT reviewReadStarted();
    struct Read
    {
        ImportReviewList review;
        QList<ImportReviewContent::Line> lines;
        KeptImportReview::Start kept;
    };
    OffThread::run<Read>(
        this,
        [path = persistence.location().path(), start = *std::move(start)] {
            // The worker has its own connection and works on captured copies of the path and
            // start, so it touches no member of this model.
            StoreContext reader(StoreModel::schema(), path, SqliteDatabase::Mode::ReadBeside);
            auto [review, kept] = CRMRepository::importReviewList(reader, start);
            // A headline for each of a thousand open records: made here, not in the window.
            QList<ImportReviewContent::Line> lines = ImportReviewContent::lines(review, std::nullopt);
            return Read{std::move(review), std::move(lines), std::move(kept)};
        },
        [this, revision](std::optional<Read> read, const std::exception_ptr &failure) {
            m_readingReview = false;
            if (!read) {
                takeReview(std::nullopt, {}, failure, revision);
                return;
            }
            // Shown even when the records changed meanwhile: it is newer than what shows, and
            // what it kept spares the read after it decoding them again.
            m_repository.keepImportReview(read->kept);
            takeReview(std::move(read->review), std::move(read->lines), failure, revision);
        });
}

// A good read replaces list, lines and revision and clears the error. A failed one sets only the
// error text and keeps the old list.
void ImportPageModel::takeReview(std::optional<ImportReviewList> review,
                                 QList<ImportReviewContent::Line> lines, const std::exception_ptr &error,
                                 std::optional<qint64> revision)
{
    if (review) {
        m_review = std::move(review);
        m_reviewLines = std::move(lines);
        m_reviewError.reset();
        m_reviewRevision = revision;
    } else {
        qCWarning(lcApp, "The import review list could not be read");
        // The list read before stays below the error.
        m_reviewError = UserFacingMessage::text(error);
        // With revision and stamps gone, the next commit or showing reads again, even if no import
        // record changed since.
        m_reviewRevision.reset();
        m_reviewStamps.reset();
    }
    Q_EMIT reviewChanged();
    // Comes last, as it lets a waiting read start; receivers of reviewChanged() have seen this
    // result by then.
    m_reviewReads.finished();
}

void ImportPageModel::load(const QString &path)
{
    if (m_workflow && canChooseFile())
        m_workflow->load(path);
}

// Marks the pick as pending, then lets the workflow store it and plan again. The mark goes when
// planning ends, through planningChanged(). An unknown dispute id does nothing.
void ImportPageModel::choose(const QString &disputeID, const QString &optionID)
{
    const ImportPlan *current = plan();
    if (!current)
        return;
    for (const ImportDispute &dispute : current->disputes) {
        if (dispute.id == disputeID) {
            // Copied: deciding replaces the plan the dispute lives in.
            const ImportDispute picked = dispute;
            m_disputes->setPending(disputeID, optionID);
            m_workflow->decide(picked, optionID);
            // If decide() leaves no planning running, the mark is taken off here instead of
            // waiting for planning to end.
            if (!m_workflow->isPlanning())
                m_disputes->clearPending();
            // The loop must not go on: the list it walks belongs to the replaced plan.
            return;
        }
    }
}

void ImportPageModel::apply()
{
    // Checked again here, because the state can change while the confirmation is open.
    if (canApply())
        m_workflow->apply();
}

// With 12 clients, 15 pets, 40 visits and 3 deferred records it begins "12 Kunden, 15 Tiere und 40
// Besuche werden angelegt, 3 Datensätze kommen auf die Prüfliste."
QString ImportPageModel::applyMessage(const ImportPlan &plan)
{
    const ImportSummary &s = plan.summary;
    QString message = QString::number(s.newClients) + u" Kunden, "_s + QString::number(s.newPets)
                      + u" Tiere und "_s + QString::number(s.newVisits) + u" Besuche werden angelegt, "_s
                      + QString::number(s.toDefer) + u" Datensätze kommen auf die Prüfliste. "_s;
    // What the apply changes in records already stored is named as well, so a run that creates
    // nothing does not read as one that does nothing.
    QStringList changes = ImportSummaryContent::storedChanges(s);
    if (!changes.isEmpty()) {
        // The last change is split off to be joined with "und": A, B and C become "A, B und C",
        // while a single change stands alone.
        const QString last = changes.takeLast();
        message += u"Außerdem werden "_s + (changes.isEmpty() ? last : changes.join(u", "_s) + u" und "_s + last)
                   + u". "_s;
    }
    return message + u"Zuvor wird eine Sicherung erstellt."_s;
}

QString ImportPageModel::disputesHeader(const ImportPlan &plan)
{
    return disputesHeader(plan.disputes.size());
}

QString ImportPageModel::disputesHeader(qsizetype count)
{
    return u"Zu entscheiden ("_s + QString::number(count) + u')';
}

// This and the texts below are static, so they can be used without a model or a plan.
QString ImportPageModel::title()
{
    return u"Import"_s;
}

QString ImportPageModel::sourceHeader()
{
    return u"Quelle"_s;
}

QString ImportPageModel::sourceFooter()
{
    return u"Die Datei wird nur gelesen, nicht verändert und nicht entpackt gespeichert. HTML wird "
           u"als Text gelesen, ohne Skripte und ohne Nachladen aus dem Internet."_s;
}

QString ImportPageModel::localCopyNotice()
{
    return u"Echte Kundendaten – lokale Prüfkopie. Die Entwicklungsdatenbank wird nicht verändert. "
           u"Keine Synchronisation."_s;
}

QString ImportPageModel::chooseButton()
{
    return u"Export-ZIP auswählen …"_s;
}

QString ImportPageModel::chooserTitle()
{
    return u"Export-ZIP auswählen"_s;
}

QString ImportPageModel::disputesFooter()
{
    return u"Vorausgewählt ist jeweils der Vorschlag. Änderungen werden sofort gespeichert und "
           u"bleiben auch nach dem Beenden der App erhalten."_s;
}

QString ImportPageModel::applyFooter()
{
    return u"Vor dem Übernehmen wird die geschlossene Importdatenbank vollständig gesichert und die "
           u"Sicherung geprüft. Danach wird alles in einem Schritt gespeichert."_s;
}

QString ImportPageModel::applyButton()
{
    return u"Plan übernehmen"_s;
}

QString ImportPageModel::nothingToApply()
{
    return u"Nichts zu übernehmen – alle Datensätze dieses Exports sind bereits verarbeitet."_s;
}

QString ImportPageModel::applyQuestion()
{
    return u"Plan übernehmen?"_s;
}

QString ImportPageModel::applyConfirmButton()
{
    return u"Sichern und übernehmen"_s;
}

QString ImportPageModel::cancelButton()
{
    return u"Abbrechen"_s;
}

QString ImportPageModel::zipFilter()
{
    // Qt's file dialogs take the pattern from the parentheses; the words before it are only the
    // label.
    return u"ZIP-Archiv (*.zip)"_s;
}

#include "moc_ImportPageModel.cpp"

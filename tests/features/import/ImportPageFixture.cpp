/*
 * Sets up a real session over a sandboxed store and supplies the Notion export archives that the
 * import page tests load. The constructor launches the session and takes the workflow from it;
 * tests then write an archive, start a step and call waitUntilIdle or waitForReview before
 * checking the outcome. Both waits run the event loop, through which results from other threads
 * arrive.
 */
#include "ImportPageFixture.h"

#include "features/import/ImportPageModel.h"

#include "domain/legacy/LegacyField.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "import/NotionExportFixture.h"
#include "import/ZipBuilder.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QFile>
#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// One fixed instant serves both the launch and the session's clock, so results that depend on the
// time are the same in each run.
const QDateTime importPageNow = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);

} // namespace

// The members' declaration order matters: the sandbox must exist before the backup path is taken
// from it, and the session, which refers to the sandbox, the forms and this fixture's backupRoot,
// is destroyed before them.
ImportPageFixture::ImportPageFixture() : backupRoot(sandbox.path(u"Sicherungen"_s))
{
    constexpr AppFlavor flavor = AppFlavor::Development;
    session = std::make_unique<AppSession>(
        AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(), flavor, importPageNow),
        StoreSelection::ImportReview, forms, sandbox.defaults(),
        AppSession::Options{flavor, {}, [this] { return backupRoot; }, [] { return importPageNow; }});
    workflow = &session->importWorkflow();
}

// Defined here because the header only declares AppSession, and the unique_ptr needs the complete
// type to destroy it.
ImportPageFixture::~ImportPageFixture() = default;

// Asked of the session on each call, as an apply reopens the store. A reference kept from before
// an apply must not be used for the new store.
CRMRepository &ImportPageFixture::repository() const
{
    return session->state().dependencies()->repository();
}

QString ImportPageFixture::write(const QString &name, const QByteArray &data) const
{
    QFile file(sandbox.path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // The file is closed as it goes out of scope, so the data is flushed before the caller gets to
    // use the path.
    return file.fileName();
}

// The spies are set up before the state is first checked, so no change falls in between. The limit
// of 30 seconds applies to each signal, not to the whole wait. A timeout ends the loop and fails
// the assertion, which leaves this function but not the calling test.
void ImportPageFixture::waitUntilIdle()
{
    QSignalSpy phases(workflow, &ImportWorkflow::phaseChanged);
    QSignalSpy planning(workflow, &ImportWorkflow::planningChanged);
    while (workflow->phase().isBusy() && phases.wait(30'000)) {
    }
    while (workflow->isPlanning() && planning.wait(30'000)) {
    }
    ASSERT_FALSE(workflow->phase().isBusy()) << "the workflow did not end its step";
    ASSERT_FALSE(workflow->isPlanning()) << "the workflow did not end its plan";
}

void ImportPageFixture::waitForReview(const ImportPageModel &model)
{
    QSignalSpy reads(&model, &ImportPageModel::reviewChanged);
    while (model.isReadingReview() && reads.wait(30'000)) {
    }
    ASSERT_FALSE(model.isReadingReview()) << "the review list was not read";
}

// Cells are laid out in header order, so the record's page, the overview and the CSV file agree on
// the columns. A column the record lacks becomes an empty cell, and a key that is no known header
// is dropped.
QByteArray ImportPageFixture::exportArchive(const QList<ExportRecord> &records)
{
    using Fixture = NotionExportFixture;
    const QStringList headers = Fixture::allHeaders();
    QList<Fixture::Row> rows;
    QList<QStringList> csvRows;
    ZipBuilder zip;
    for (const ExportRecord &record : records) {
        QStringList cells;
        for (const QString &header : headers)
            cells.append(record.cells.value(header));
        rows.append({record.pageID, cells, record.dateISO});
        csvRows.append(cells);
        if (!record.withoutPage)
            zip.file(u"Kunden/"_s + record.pageID + u".html"_s,
                     Fixture::recordPage(record.pageID, headers, cells, record.dateISO).toUtf8());
    }
    return zip.file(u"Kunden.html"_s, Fixture::overviewPage(headers, rows).toUtf8())
        .file(u"Kunden.csv"_s, Fixture::csv(headers, csvRows))
        .build();
}

// The records a1 and a2 share a phone number and a pet but spell the owner differently, b1 has "?"
// as its amount, c1 has no owner, and e1 has neither cells nor a day. The helper uses the day
// twice, as the cell "Datum" and as the record's date. Tests rely on e1 being the single empty
// page.
QList<ImportPageFixture::ExportRecord> ImportPageFixture::salonRecords()
{
    const auto record = [](const QString &page, const QString &owner, const QString &phone,
                           const QString &pet, const QString &breed, const QString &amount,
                           const QString &day) {
        return ExportRecord{page,
                            {{u"Besitzer"_s, owner},
                             {u"Tel"_s, phone},
                             {u"Name"_s, pet},
                             {u"Rasse"_s, breed},
                             {u"Datum"_s, day},
                             {u"Tätigkeit"_s, u"Baden, Scheren"_s},
                             {u"Betrag"_s, amount}},
                            day};
    };
    return {
        record(u"a1"_s, u"Anna Meier"_s, u"0171 5550123"_s, u"Bello"_s, u"Pudel"_s, u"45 € bar"_s,
               u"2023-03-05"_s),
        record(u"a2"_s, u"Meyer, Anna"_s, u"0171 5550123"_s, u"Bello"_s, u"Pudel"_s, u"50 €"_s,
               u"2023-06-12"_s),
        record(u"b1"_s, u"Bernd & <b>Söhne</b>"_s, u"0221 998877"_s, u"Rex <i>"_s, u"Dackel"_s,
               u"?"_s, u"2023-04-01"_s),
        record(u"c1"_s, u""_s, u""_s, u"Minka"_s, u""_s, u"30 €"_s, u"2023-05-20"_s),
        ExportRecord{u"e1"_s, {}},
    };
}

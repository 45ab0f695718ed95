#pragma once

#include "features/StoreSandbox.h"
#include "features/shared/forms/OpenFormRegistry.h"

#include <QtCore/QMap>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class ImportPageModel;
class AppSession;
class CRMRepository;
class ImportWorkflow;

/**
 * The import-review store of a development build in a sandbox and its session, whose import
 * workflow reads, decides and applies through the store's repository with real backups, as the
 * application runs them.
 */
class ImportPageFixture : public testing::Test
{
public:
    /** One legacy record: its page id, its cells by column name and its day. */
    struct ExportRecord
    {
        QString pageID;
        QMap<QString, QString> cells;
        std::optional<QString> dateISO = std::nullopt;
        /** Only in the overview and the CSV file: the export lacks the record's own page. */
        bool withoutPage = false;
    };

    /** A Notion export holding the records, as a ZIP archive's bytes. */
    static QByteArray exportArchive(const QList<ExportRecord> &records);
    /**
     * Anna Meier and her spelling "Meyer, Anna" with the poodle Bello, "Bernd & <b>Söhne</b>"
     * with Rex, a page without owner and an empty page: owner groups, questions to decide and
     * something to apply.
     */
    static QList<ExportRecord> salonRecords();

protected:
    ImportPageFixture();
    ~ImportPageFixture() override;

    /** The repository of the store open now; a new one after every apply. */
    CRMRepository &repository() const;
    /** Writes the archive into the sandbox and returns its path. */
    QString write(const QString &name, const QByteArray &data) const;
    /** Waits until the workflow is neither reading nor applying. */
    void waitUntilIdle();
    /** Until the page's review read on its pool thread has arrived. */
    static void waitForReview(const ImportPageModel &model);

    StoreSandbox sandbox;
    OpenFormRegistry forms;
    QString backupRoot;
    std::unique_ptr<AppSession> session;
    /** The session's own. */
    ImportWorkflow *workflow = nullptr;
};

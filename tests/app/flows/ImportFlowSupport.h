#pragma once

#include "FlowWindow.h"

#include "domain/importplan/ImportPlan.h"
#include "features/import/ImportView.h"
#include "features/import/ImportWorkflow.h"

#include "import/NotionExportFixture.h"
#include "import/planner/GeneratedExport.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <functional>

/**
 * The generated dog table of `records` records, about three to each of its owners, as an export
 * file in the sandbox; `more` adds files beside the table.
 */
inline QString importFlowExport(StoreSandbox &sandbox, int records,
                                const std::function<void(ZipBuilder &)> &more = {})
{
    ZipBuilder zip;
    GeneratedExport::Options options;
    options.records = records;
    options.owners = records * 3 / 10;
    NotionExportFixture::addTable(zip, QStringLiteral("Hunde"), GeneratedExport::make(options).records);
    if (more)
        more(zip);
    const QByteArray bytes = zip.build();
    const QString path = sandbox.path(QStringLiteral("Hunde-Export.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write the export";
    return path;
}

/** The real window on its import page. */
class ImportFlowBase : public testing::Test
{
protected:
    /** The import page the window shows now; a reopened store makes a new one. */
    ImportView *page() const { return flow.page<ImportView>(); }
    ImportWorkflow &workflow() const { return flow.session().importWorkflow(); }
    /** A plan is there and no answer waits for the next one. */
    bool planSettled() const
    {
        return page() && workflow().plan() && !workflow().isPlanning() && !workflow().phase().isBusy();
    }

    FlowWindow flow;
};

#include "features/import/ImportSummarySection.h"

#include "features/import/ImportSummaryContent.h"
#include "features/importdata/ImportDataRows.h"

#include <QtWidgets/QFormLayout>

ImportSummarySection::ImportSummarySection(QWidget *parent)
    : FormSection(ImportSummaryContent::header(), parent)
{
    setObjectName(QStringLiteral("importSummary"));
}

void ImportSummarySection::setPlan(const ImportPlan &plan)
{
    QFormLayout &rows = *formLayout();
    while (rows.rowCount() > 0)
        rows.removeRow(0);
    const ImportDataContent::Section content = ImportSummaryContent::section(plan);
    for (const ImportDataContent::Row &row : content.rows)
        ImportDataRows::add(rows, row, this);
    addFooter(content.footer);
}

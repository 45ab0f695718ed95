#pragma once

#include "features/import/ImportReviewContent.h"
#include "features/shared/forms/FormSection.h"

class ImportReviewRecordList;
class QFormLayout;

/** The section "Prüfliste": the failed read's error above the last good review list. */
class ImportReviewSection : public FormSection
{
    Q_OBJECT

public:
    explicit ImportReviewSection(QWidget *parent = nullptr);

    void setLines(const QList<ImportReviewContent::Line> &lines);
    const QList<ImportReviewContent::Line> &lines() const { return m_lines; }
    ImportReviewRecordList *records() const { return m_records; }

private:
    QList<ImportReviewContent::Line> m_lines;
    ImportReviewRecordList *m_records;
    QFormLayout *m_after;
};

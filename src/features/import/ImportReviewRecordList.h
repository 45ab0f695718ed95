#pragma once

#include "features/import/ImportReviewContent.h"

#include <QtWidgets/QListView>

/**
 * The open records of the review list, two lines each: the headline, and in orange what is
 * open about it. Lines are cut at the list's width with the whole text in the tooltip, so a
 * thousand deferred records cost one list, not a thousand widgets.
 */
class ImportReviewRecordList : public QListView
{
    Q_OBJECT

public:
    explicit ImportReviewRecordList(QWidget *parent = nullptr);

    /** Only the record lines are taken. */
    void setRecords(const QList<ImportReviewContent::Line> &records);
    int recordCount() const;
};

/*
 * Fills a folding group with one form row for each original value of a source record. The public
 * constructor turns the record into content, and the private one takes title and rows from that
 * same content.
 */
#include "features/importdata/OriginalValuesDisclosure.h"

#include "features/importdata/ImportDataRows.h"

OriginalValuesDisclosure::OriginalValuesDisclosure(const ImportSourceRecordSnapshot &record,
                                                   QWidget *parent)
    : OriginalValuesDisclosure(ImportDataContent::originalValues(record), parent)
{
}

OriginalValuesDisclosure::OriginalValuesDisclosure(const ImportDataContent::Disclosure &content,
                                                   QWidget *parent)
    : DisclosureGroup(content.title, parent)
{
    for (const ImportDataContent::Row &row : content.rows)
        ImportDataRows::add(*formLayout(), row, details());
}

#include "moc_OriginalValuesDisclosure.cpp"

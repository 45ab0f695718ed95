#pragma once

#include "features/importdata/ImportDataContent.h"

class QFormLayout;

/** Lays out the rows of the "Importdaten" section and of its original values alike. */
class ImportDataRows
{
public:
    ImportDataRows() = delete;

    /** Adds the row to the layout, its widgets owned by `owner`. */
    static void add(QFormLayout &layout, const ImportDataContent::Row &row, QWidget *owner);
};

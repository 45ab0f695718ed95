#pragma once

#include "features/importdata/ImportDataContent.h"

class QFormLayout;
class QWidget;

/** Lays out the rows of the "Importdaten" section and of its original values alike. */
class ImportDataRows
{
public:
    ImportDataRows() = delete;

    /**
     * Adds the row to the layout, its widgets owned by `owner`; the widget that shows its
     * values, which setValues() can change in place.
     */
    static QWidget *add(QFormLayout &layout, const ImportDataContent::Row &row, QWidget *owner);
    /** Shows the row's values in the widget add() made for a row of the same kind. */
    static void setValues(QWidget *shown, const ImportDataContent::Row &row);
    /** Whether a row can show `next` through setValues() alone. */
    static bool sameShape(const ImportDataContent::Row &row, const ImportDataContent::Row &next);
};

/*
 * Gives a sheet its size limits first, because resize() is bounded by them.
 */
#include "features/shared/forms/SheetFrame.h"

#include <QtWidgets/QWidget>

void crmSheetFrame(QWidget *sheet)
{
    sheet->setMinimumSize(520, 540);
    sheet->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    sheet->resize(580, 680);
}

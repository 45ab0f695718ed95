#pragma once

class QWidget;

/** The common size of every edit sheet: at least 520 by 540, ideally 580 by 680, no maximum. */
void crmSheetFrame(QWidget *sheet);

#pragma once

class QScrollArea;
class QVBoxLayout;

/** The frame of the full pages that are forms: sections stacked in a scrolling column. */
class FormPage
{
public:
    FormPage() = delete;

    /** Gives `area` its scrolling content and returns the column; the caller adds the sections. */
    static QVBoxLayout *install(QScrollArea &area);
};

#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>


/**
 * What the "Importdaten" section of a card shows, computed from the card's source records;
 * the widgets only lay it out.
 */
class ImportDataContent
{
public:
    ImportDataContent() = delete;

    struct Row
    {
        enum class Style {
            Plain,
            /** A technical value in a small fixed-width font. */
            Monospace,
            /** A value that differs from the page's, in orange. */
            Highlighted,
            /** A line without label in the secondary colour. */
            Note,
            /** A line without label after an orange warning triangle. */
            Warning,
        };

        /** Empty for notes and warnings. */
        QString label;
        /** One per line. */
        QStringList values;
        Style style = Style::Plain;
        bool selectable = false;

        friend bool operator==(const Row &, const Row &) = default;
    };

    /** The collapsed list of every original cell of one record. */
    struct Disclosure
    {
        QString title;
        QList<Row> rows;

        friend bool operator==(const Disclosure &, const Disclosure &) = default;
    };

    struct Section
    {
        QString header;
        QList<Row> rows;
        /** Empty for none. */
        QString footer;

        friend bool operator==(const Section &, const Section &) = default;
    };

    /** The owner's name spellings and phone numbers the pages held. */
    static Section clientContent(const QList<ImportSourceRecordSnapshot> &records);
    /** The ages, breeds and sexes the pages held. */
    static Section petContent(const QList<ImportSourceRecordSnapshot> &records);
    /**
     * Where one visit came from, what was read of it and whether the page changed since; the
     * original values follow it.
     */
    static Section visitContent(const ImportSourceRecordSnapshot &record);
    static Disclosure originalValues(const ImportSourceRecordSnapshot &record);
};

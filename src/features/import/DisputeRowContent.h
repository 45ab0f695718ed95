#pragma once

#include "domain/importplan/ImportDispute.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>


/** One open question of a plan as its row shows it: title, details and the picker's entries. */
struct DisputeRowContent
{
    struct Entry
    {
        QString optionID;
        QString text;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QString disputeID;
    ImportDispute::Kind kind = ImportDispute::Kind::SourceSpecies;
    QString title;
    QStringList details;
    QList<Entry> entries;
    /** The entry of the dispute's chosen option; -1 when it names none. */
    int chosenIndex = -1;

    friend bool operator==(const DisputeRowContent &, const DisputeRowContent &) = default;

    static DisputeRowContent of(const ImportDispute &dispute);
    /** The label of the picker. */
    static QString pickerLabel();
};

#pragma once

#include "domain/history/ChangeHistoryAction.h"
#include "domain/history/ChangeHistoryFieldChange.h"
#include "domain/sync/MutationState.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ChangeHistoryEntry;

/** What one history row draws, collapsed and expanded; texts only, no painting. */
struct ChangeHistoryRowContent
{
    /** One line of the details. */
    struct Line
    {
        enum class Style { FieldTitle, Value, Secondary, Caption };

        QString text;
        Style style = Style::Value;

        friend bool operator==(const Line &, const Line &) = default;
    };

    QString id;
    /** Time, " — " and the device. */
    QString timeLine;
    /** Title, and " — " with the subject when there is one. */
    QString what;
    QString symbol;
    bool destructive = false;
    /** Empty when the entry names no further cards. */
    QString related;
    /** The first field's digest with "(+N weitere)"; empty without fields. */
    QString digest;
    /** Fields, note, times and device, in the order they are shown. */
    QList<Line> details;
    bool opensCard = false;

    static ChangeHistoryRowContent make(const ChangeHistoryEntry &entry);

    /** The field's one-line digest: label, old value and new value. */
    static QString shortText(const ChangeHistoryFieldChange &field);
    static QString stateLabel(MutationState state);
    static QString actionSymbol(ChangeHistoryAction action);
    static QString openCardTitle();
};

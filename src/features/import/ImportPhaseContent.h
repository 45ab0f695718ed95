#pragma once

#include "features/importdata/ImportDataContent.h"

#include <optional>

class ImportPhase;
struct ImportSourceInfo;

/** What the section "Quelle" shows of the import workflow's phase, under the file button. */
struct ImportPhaseContent
{
    enum class Kind {
        None,
        /** A progress bar with a text: determinate when `progress` is set. */
        Progress,
        /** The file that was read, as rows. */
        Details,
        /** In red after a warning triangle. */
        Failure,
        /** In green after a check mark; `warning` below it in orange when set. */
        Success,
    };

    Kind kind = Kind::None;
    QString text;
    std::optional<double> progress;
    QList<ImportDataContent::Row> rows;
    std::optional<QString> warning;

    friend bool operator==(const ImportPhaseContent &, const ImportPhaseContent &) = default;

    /** `source`: the file read last, null when there is none. */
    static ImportPhaseContent of(const ImportPhase &phase, const ImportSourceInfo *source,
                                 const std::optional<double> &progress);
    static QString appliedText(const ImportPhase &phase);
    /** The byte count as file browsers write it ("2,3 MB"). */
    static QString fileSize(qint64 byteCount);
};

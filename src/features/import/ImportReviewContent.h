#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ImportReviewList;

/**
 * The section "Prüfliste": the error of the last failed read above what the last good read
 * found, the open records, and the earlier import runs.
 */
class ImportReviewContent
{
public:
    ImportReviewContent() = delete;

    struct Line
    {
        enum class Kind {
            /** The text after a red warning triangle. */
            Error,
            /** A labelled count. */
            Count,
            /** A line in the secondary colour. */
            Note,
            /** A record: its headline (label) and in orange what is open about it (text). */
            Record,
            /** A small labelled line of one import run. */
            Batch,
        };

        Kind kind = Kind::Note;
        QString label;
        QString text;

        friend bool operator==(const Line &, const Line &) = default;
    };

    static QList<Line> lines(const std::optional<ImportReviewList> &review,
                             const std::optional<QString> &error);
    /** All that shows while the list is read for the first time. */
    static Line reading();
    static QString header();
    static QString footer();
};

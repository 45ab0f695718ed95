#pragma once

#include <QtCore/QString>

#include <optional>

class ChangeHistoryModel;

/** What the history screen shows of the model's state: the status line and the load button. */
struct ChangeHistoryStatus
{
    enum class Tone { Secondary, Warning };

    QString symbol;
    QString text;
    Tone tone = Tone::Secondary;
    /** A spinner instead of the symbol. */
    bool busy = false;
    /** "Jetzt synchronisieren und laden" under the text. */
    bool offersSync = false;

    /** Present only when the button is shown. */
    struct LoadButton
    {
        QString title;
        bool enabled = true;
    };

    static ChangeHistoryStatus of(const ChangeHistoryModel &model);
    static std::optional<LoadButton> loadButton(const ChangeHistoryModel &model);
    /** The note of an empty server section; none while it is not loaded or has entries. */
    static std::optional<QString> serverEmptyText(const ChangeHistoryModel &model);
    /**
     * What stands over the list when a filter leaves nothing on either side and the server
     * section, not loaded, has no note of its own to say so; none otherwise.
     */
    static std::optional<QString> filterEmptyText(const ChangeHistoryModel &model);
    static QString syncTitle();
};

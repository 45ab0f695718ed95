#pragma once

#include "domain/history/ChangeHistoryAction.h"
#include "domain/history/ChangeHistoryArea.h"
#include "domain/history/ChangeHistoryCardLink.h"
#include "domain/history/ChangeHistoryFieldChange.h"
#include "domain/sync/MutationState.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

/** One row of the change history: a confirmed server event or one of this device's outbox rows. */
struct ChangeHistoryEntry
{
    // The sources have no member initialisers: a defaulted variant needs its first case to be
    // default-constructible while this struct is still being defined. A default source is a
    // server source with cursor 0.

    /** A server event, by its place in the server's history. */
    struct ServerSource
    {
        qint64 cursor;

        friend bool operator==(const ServerSource &, const ServerSource &) = default;
    };
    /** An outbox row the server has not confirmed yet. */
    struct LocalSource
    {
        qint64 sequence;
        MutationState state;

        friend bool operator==(const LocalSource &, const LocalSource &) = default;
    };
    using Source = std::variant<ServerSource, LocalSource>;

    /** "server-" and the cursor, or "local-" and the outbox row's operation id. */
    QString id;
    Source source;
    ChangeHistoryAction action = ChangeHistoryAction::Update;
    ChangeHistoryArea area = ChangeHistoryArea::Other;
    /** The wire name of the entity kind, kept as text even when unknown. */
    QString entityType;
    /** Absent for local entries. */
    std::optional<QString> deviceID;
    QString deviceText;
    std::optional<QDateTime> changedAt;
    /** Absent for local entries. */
    std::optional<QDateTime> recordedAt;
    QString title;
    std::optional<QString> subject;
    QStringList related;
    QList<ChangeHistoryFieldChange> fields;
    std::optional<QString> note;
    std::optional<ChangeHistoryCardLink> link;

    // Made once when the entry is built (ChangeHistoryPresentation::withDisplayTexts), so that
    // neither a keystroke nor a paint formats or normalises anything.

    /** Title, subject, device, note, related lines and field texts, lower case, blanks collapsed. */
    QString searchText;
    /** "dd.MM.yyyy, HH:mm" in salon time of changedAt, else recordedAt, else "ohne Zeit". */
    QString timeText;
    /** "dd.MM.yyyy, HH:mm:ss" in salon time; present with changedAt. */
    std::optional<QString> changedAtText;
    /** "dd.MM.yyyy, HH:mm:ss" in salon time; present with recordedAt. */
    std::optional<QString> recordedAtText;

    friend bool operator==(const ChangeHistoryEntry &, const ChangeHistoryEntry &) = default;
};

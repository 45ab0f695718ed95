/*
 * Holds the outcome of one pushed operation and the table that ties each status to its text in the
 * JSON. Reading a result looks its status text up there, so enum and table have to change
 * together.
 */
#pragma once

#include "base/json/JSONValue.h"
#include "base/text/EnumText.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;

/** The server's outcome for one pushed operation; the ledger decides what it means. */
struct PushResult
{
    /** Closed: a text outside the table makes the whole push answer unreadable. */
    enum class Status { Applied, Replayed, Conflict, Rejected, DependencyMissing, Error, NotProcessed };

    /* A result without an ID still parses, so code that matches results to operations must handle
       nullopt. */
    std::optional<QUuid> operationID;
    /* A default-constructed result reads as applied; fromJson() replaces this value or throws. */
    Status status = Status::Applied;
    std::optional<qint64> revision;
    std::optional<qint64> cursor;
    std::optional<QString> code;
    std::optional<QString> field;
    std::optional<qint64> serverRevision;
    /* After fromJson() this is never a JSON null. */
    std::optional<JSONValue> serverEntity;

    static PushResult fromJson(const JsonObjectReader &object);

    friend bool operator==(const PushResult &, const PushResult &) = default;
};

template <>
struct EnumTexts<PushResult::Status>
{
    static constexpr std::pair<PushResult::Status, const char *> table[] = {
        {PushResult::Status::Applied, "applied"},
        {PushResult::Status::Replayed, "replayed"},
        {PushResult::Status::Conflict, "conflict"},
        {PushResult::Status::Rejected, "rejected"},
        {PushResult::Status::DependencyMissing, "dependency_missing"},
        {PushResult::Status::Error, "error"},
        {PushResult::Status::NotProcessed, "not_processed"},
    };
};

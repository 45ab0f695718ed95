/*
 * A small value that pairs the kind of failure with the one detail that belongs to it. Objects are
 * made through the named factories, which fill the detail for their kind and leave the others
 * empty or 0.
 */
#pragma once

#include <QtCore/QString>

/** Why a page of the server's change history could not be loaded, with its German text. */
class ChangeHistoryClientError
{
public:
    enum class Kind { unauthorized, refused, invalidResponse, offline, serverUnavailable, notSupported, foreignOrigin };

    static ChangeHistoryClientError unauthorized(const QString &code) { return {Kind::unauthorized, code, 0}; }
    static ChangeHistoryClientError refused(const QString &code) { return {Kind::refused, code, 0}; }
    static ChangeHistoryClientError invalidResponse(int status) { return {Kind::invalidResponse, {}, status}; }
    static ChangeHistoryClientError offline() { return {Kind::offline, {}, 0}; }
    static ChangeHistoryClientError serverUnavailable() { return {Kind::serverUnavailable, {}, 0}; }
    static ChangeHistoryClientError notSupported() { return {Kind::notSupported, {}, 0}; }
    static ChangeHistoryClientError foreignOrigin() { return {Kind::foreignOrigin, {}, 0}; }

    Kind kind() const { return m_kind; }
    /** The server's code of unauthorized (kept, not shown) and refused. */
    const QString &code() const { return m_code; }
    /* The HTTP status of invalidResponse, 0 for the other kinds. It can be 200, when the status
       was fine but the body could not be read. */
    int status() const { return m_status; }

    QString germanMessage() const;

    /* Compares the kind, code and status, so two refusals with different codes are not equal. */
    friend bool operator==(const ChangeHistoryClientError &, const ChangeHistoryClientError &) = default;

private:
    /* Private, so that a kind cannot be combined with a detail that does not belong to it. */
    ChangeHistoryClientError(Kind kind, QString code, int status)
        : m_kind(kind), m_code(std::move(code)), m_status(status)
    {
    }

    Kind m_kind;
    QString m_code;
    int m_status;
};

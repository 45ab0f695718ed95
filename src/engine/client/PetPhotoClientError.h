/*
 * Builds pet photo errors through one named factory per kind, as the constructor is private. This
 * keeps the fields consistent: a code comes only with unauthorized, refused and rejected, and a
 * status only with invalidResponse. Callers branch on kind() and take the text from
 * germanMessage().
 */
#pragma once

#include <QtCore/QString>

/** Why a pet photo could not be fetched, stored or deleted on the server, with its German text. */
class PetPhotoClientError
{
public:
    enum class Kind {
        unauthorized,
        refused,
        rejected,
        invalidResponse,
        offline,
        serverUnavailable,
        petNotOnServer,
        notSupported,
        foreignOrigin,
    };

    static PetPhotoClientError unauthorized(const QString &code) { return {Kind::unauthorized, code, 0}; }
    static PetPhotoClientError refused(const QString &code) { return {Kind::refused, code, 0}; }
    static PetPhotoClientError rejected(const QString &code) { return {Kind::rejected, code, 0}; }
    static PetPhotoClientError invalidResponse(int status) { return {Kind::invalidResponse, {}, status}; }
    static PetPhotoClientError offline() { return {Kind::offline, {}, 0}; }
    static PetPhotoClientError serverUnavailable() { return {Kind::serverUnavailable, {}, 0}; }
    static PetPhotoClientError petNotOnServer() { return {Kind::petNotOnServer, {}, 0}; }
    static PetPhotoClientError notSupported() { return {Kind::notSupported, {}, 0}; }
    static PetPhotoClientError foreignOrigin() { return {Kind::foreignOrigin, {}, 0}; }

    Kind kind() const { return m_kind; }
    /** The server's code of unauthorized (kept, not shown), refused and rejected. */
    const QString &code() const { return m_code; }
    /* The status handed to invalidResponse; 0 for the other kinds. */
    int status() const { return m_status; }

    QString germanMessage() const;

    /* Compares kind, code and status, so two unauthorized errors with different codes are unequal
       although their German text is the same. */
    friend bool operator==(const PetPhotoClientError &, const PetPhotoClientError &) = default;

private:
    PetPhotoClientError(Kind kind, QString code, int status)
        : m_kind(kind), m_code(std::move(code)), m_status(status)
    {
    }

    Kind m_kind;
    /* Empty for the kinds whose factory takes no code. */
    QString m_code;
    int m_status;
};

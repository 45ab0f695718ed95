#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

/**
 * Base of every error enumeration that is thrown (CRMError, PersistenceError, the readers'
 * failures, ...). It gives what the user-facing message needs: a German description where the
 * error has one, otherwise a domain and a numeric code.
 */
class TandorError : public std::exception
{
public:
    /** The German sentence of this error, when it has one. */
    virtual std::optional<QString> germanDescription() const { return std::nullopt; }
    virtual QString domain() const = 0;
    virtual int code() const = 0;

    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

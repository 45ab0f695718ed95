#pragma once

#include "domain/TandorError.h"

#include <QtCore/QString>

/**
 * Failure of the JSON reader, the typed object reader or the writer. Callers turn it into
 * their own error (a corrupt record, a failed payload encoding); it has no German text.
 * `path()` names the member, e.g. "visit.careProducts" or "suggestions[2].id", so a log line
 * can say which key was wrong without quoting any value.
 */
class JsonError : public TandorError
{
public:
    enum class Code {
        Malformed = 1, ///< not well-formed JSON, or nested too deep
        MissingKey,    ///< a required key is absent
        WrongType,     ///< a member holds another JSON type (null counts as a type)
        InvalidValue,  ///< right type, unusable value: a bad UUID, date, enum text, range
        NotEncodable,  ///< the writer met a value JSON cannot carry (a non-finite double)
    };

    JsonError(Code code, QString path, qsizetype offset = -1);

    static JsonError malformed(qsizetype offset) { return JsonError(Code::Malformed, {}, offset); }

    Code errorCode() const { return m_code; }
    /** The member concerned; empty for the document itself. */
    const QString &path() const { return m_path; }
    /** Character offset into the text for malformed input, else -1. */
    qsizetype offset() const { return m_offset; }

    QString domain() const override;
    int code() const override { return int(m_code); }

private:
    Code m_code;
    QString m_path;
    qsizetype m_offset;
};

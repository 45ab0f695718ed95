#pragma once

#include "base/error/DecodingError.h"

#include <QtCore/QString>

#include <optional>

/** Splits JSON text into tokens; strict RFC 8259 grammar for strings, numbers and literals. */
class JsonTokenizer
{
public:
    enum class Kind {
        BeginObject,
        EndObject,
        BeginArray,
        EndArray,
        Colon,
        Comma,
        String,
        Integer, ///< a literal without fraction or exponent that fits in 64 bits
        Double,  ///< any other number; `integer` holds its value when that is whole within 64 bits
        True,
        False,
        Null,
        End,
    };

    struct Token
    {
        Kind kind = Kind::End;
        qsizetype offset = 0;
        /** A string's text when it has escapes; else null and `plain` holds it. */
        QString text;
        /** A string without escapes, as it stands in the tokenized text. */
        QStringView plain;
        std::optional<qint64> integer;
        double number = 0;
    };

    explicit JsonTokenizer(QStringView text) : m_text(text) {}

    /** The next token; throws DecodingError (data corrupted) naming the offending offset. */
    Token next();

    /** The error for text that is not well-formed JSON. */
    static DecodingError malformed(qsizetype offset);

private:
    void skipWhitespace();
    Token readString();
    Token readNumber();
    Token readLiteral(QLatin1StringView word, Kind kind);
    char16_t readHexQuad();
    [[noreturn]] void fail() const;

    QStringView m_text;
    qsizetype m_pos = 0;
};

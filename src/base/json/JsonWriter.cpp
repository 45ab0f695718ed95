/*
 * Writes a JSONValue tree as compact JSON by recursion, appending everything to one byte array
 * handed down through the calls. Keys and string values share appendString, and doubles go through
 * formatDouble. Object members come out in the order in which the object iterates. A double that
 * is not finite throws midway; encode() then drops its buffer, so its caller gets no partial text.
 */
#include "base/json/JsonWriter.h"

#include "base/error/EncodingError.h"

#include <charconv>
#include <cmath>

void JsonWriter::appendString(QByteArray &out, const QString &text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    const qsizetype start = out.size();
    // Escapes are all ASCII, so they can be applied to the UTF-8 bytes. A lone surrogate
    // cannot be written as UTF-8; it becomes U+FFFD as it would on the other devices.
    QByteArray utf8;
    if (text.isValidUtf16()) {
        utf8 = text.toUtf8();
    } else {
        QString repaired = text;
        for (qsizetype i = 0; i < repaired.size(); ++i) {
            const QChar c = repaired[i];
            // A complete pair is stepped over as a whole. Any other surrogate is replaced one for
            // one, so the length and the indexes hold.
            if (c.isHighSurrogate() && i + 1 < repaired.size() && repaired[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                repaired[i] = QChar::ReplacementCharacter;
        }
        utf8 = repaired.toUtf8();
    }
    // Room for the text and the closing quote; escapes may still make the array grow.
    out.reserve(start + utf8.size() + 1);
    // Runs that need no escape go over whole.
    const char *bytes = utf8.constData();
    // Start of the bytes not yet copied. For a"b the quote at index 1 writes "a" and its escape
    // and sets this to 2; the "b" follows after the loop.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Unsigned, because bytes of non-ASCII characters would be negative in a signed char and
        // pass for control characters.
        const auto unit = static_cast<unsigned char>(bytes[i]);
        if (unit >= 0x20 && unit != '"' && unit != '\\' && unit != '/')
            continue;
        out.append(bytes + plain, i - plain);
        plain = i + 1;
        switch (unit) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hexDigits[unit >> 4];
            out += hexDigits[unit & 0xF];
        }
    }
    out.append(bytes + plain, utf8.size() - plain);
    out += '"';
}

namespace {

// Declared ahead because objects and values call each other.
void appendValue(QByteArray &out, const JSONValue &value);

void appendObject(QByteArray &out, const JSONValue::Object &object)
{
    out += '{';
    bool first = true;
    for (const auto &[key, member] : object) {
        if (!first)
            out += ',';
        first = false;
        JsonWriter::appendString(out, key);
        out += ':';
        appendValue(out, member);
    }
    out += '}';
}

void appendValue(QByteArray &out, const JSONValue &value)
{
    switch (value.type()) {
    case JSONValue::Type::Null:
        out += "null";
        return;
    case JSONValue::Type::Bool:
        out += *value.asBool() ? "true" : "false";
        return;
    case JSONValue::Type::Int:
        out += QByteArray::number(*value.asInt());
        return;
    case JSONValue::Type::Double: {
        const double number = *value.asDouble();
        // JSON has no notation for NaN or infinity.
        if (!std::isfinite(number))
            throw EncodingError(QStringLiteral("A double that is not finite"));
        out += JsonWriter::formatDouble(number);
        return;
    }
    case JSONValue::Type::String:
        JsonWriter::appendString(out, *value.asString());
        return;
    case JSONValue::Type::Array: {
        out += '[';
        bool first = true;
        for (const JSONValue &element : *value.asArray()) {
            if (!first)
                out += ',';
            first = false;
            appendValue(out, element);
        }
        out += ']';
        return;
    }
    case JSONValue::Type::Object:
        appendObject(out, *value.asObject());
        return;
    }
}

} // namespace

QByteArray JsonWriter::encode(const JSONValue &value)
{
    QByteArray out;
    appendValue(out, value);
    return out;
}

QByteArray JsonWriter::encode(const JSONValue::Object &object)
{
    QByteArray out;
    appendObject(out, object);
    return out;
}

QByteArray JsonWriter::formatDouble(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    QByteArray text(buffer, result.ptr - buffer);
    // Without the suffix 7.0 would be written as "7" and read back as an integer. An exponent
    // already marks a double, and "inf" or "nan" must not gain a suffix.
    if (std::isfinite(value) && !text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

/*
 * Cuts JSON text into tokens on demand: next() skips whitespace, looks at one character and hands
 * strings, numbers and words to their own readers. These share m_pos, which stands on the token's
 * first character on entry and just past its last on return. Failures are reported at m_pos, so
 * some branches move it to the offending character before they fail. The order of tokens, such as
 * commas between elements, is left to the caller.
 */
#include "base/json/JsonTokenizer.h"

#include "base/text/DigitText.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

DecodingError JsonTokenizer::malformed(qsizetype offset)
{
    // The offset counts UTF-16 units from 0, so a character outside the BMP advances it by two.
    return DecodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON (character %1).").arg(offset));
}

void JsonTokenizer::fail() const
{
    // Never returns, which lets callers end a branch with it: readHexQuad leaves `digit` unset on
    // that path.
    throw malformed(m_pos);
}

void JsonTokenizer::skipWhitespace()
{
    while (m_pos < m_text.size()) {
        const QChar c = m_text[m_pos];
        // Only these four count as whitespace in JSON; a no-break space, for one, goes on to
        // next() and is refused.
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return;
        ++m_pos;
    }
}

JsonTokenizer::Token JsonTokenizer::next()
{
    skipWhitespace();
    Token token;
    token.offset = m_pos;
    // A fresh token is already of kind End. m_pos stays put, so further calls give End again.
    if (m_pos == m_text.size())
        return token;
    switch (m_text[m_pos].unicode()) {
    case u'{': token.kind = Kind::BeginObject; break;
    case u'}': token.kind = Kind::EndObject; break;
    case u'[': token.kind = Kind::BeginArray; break;
    case u']': token.kind = Kind::EndArray; break;
    case u':': token.kind = Kind::Colon; break;
    case u',': token.kind = Kind::Comma; break;
    case u'"': return readString();
    case u't': return readLiteral(QLatin1StringView("true"), Kind::True);
    case u'f': return readLiteral(QLatin1StringView("false"), Kind::False);
    case u'n': return readLiteral(QLatin1StringView("null"), Kind::Null);
    default:
        if (m_text[m_pos] == u'-' || DigitText::isAsciiDigit(m_text[m_pos]))
            return readNumber();
        fail();
    }
    // Only one-character tokens get here; the readers above advance m_pos themselves.
    ++m_pos;
    return token;
}

JsonTokenizer::Token JsonTokenizer::readLiteral(QLatin1StringView word, Kind kind)
{
    Token token;
    token.kind = kind;
    token.offset = m_pos;
    // Only the prefix is compared: "nullx" gives Null here and fails at the "x" on the following
    // call.
    if (!m_text.sliced(m_pos).startsWith(word))
        fail();
    m_pos += word.size();
    return token;
}

char16_t JsonTokenizer::readHexQuad()
{
    // Too few characters fail at the first digit's place, a wrong digit at its own, since m_pos
    // moves along with the loop.
    if (m_text.size() - m_pos < 4)
        fail();
    char16_t value = 0;
    for (int i = 0; i < 4; ++i, ++m_pos) {
        const char16_t c = m_text[m_pos].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            fail();
        // Each digit shifts in four bits: "00e4" goes 0, 0, 0x0E, 0xE4.
        value = char16_t(value << 4 | digit);
    }
    return value;
}

// Gathers the text in runs. For ab\ncd, "ab" and the line feed are appended at the escape and "cd"
// at the closing quote. A string without escapes is not copied at all: `plain` views the input, so
// the token is valid only as long as that text.
JsonTokenizer::Token JsonTokenizer::readString()
{
    Token token;
    token.kind = Kind::String;
    token.offset = m_pos;
    ++m_pos; // opening quote
    qsizetype runStart = m_pos;
    while (true) {
        if (m_pos == m_text.size())
            fail();
        const QChar c = m_text[m_pos];
        if (c == u'"') {
            if (token.text.isNull())
                token.plain = m_text.sliced(runStart, m_pos - runStart);
            else
                token.text += m_text.sliced(runStart, m_pos - runStart);
            ++m_pos;
            return token;
        }
        // Control characters must be escaped in JSON, so a raw line break inside a string is
        // refused.
        if (c.unicode() < 0x20)
            fail();
        if (c != u'\\') {
            ++m_pos;
            continue;
        }
        // Not null from here on, even when nothing came before the escape.
        if (token.text.isNull())
            token.text.reserve(m_pos - runStart + 16);
        token.text += m_text.sliced(runStart, m_pos - runStart);
        ++m_pos;
        if (m_pos == m_text.size())
            fail();
        // Steps past the escape letter at once; the default branch steps back so that the error
        // names it.
        const char16_t escape = m_text[m_pos++].unicode();
        switch (escape) {
        case u'"': token.text += u'"'; break;
        case u'\\': token.text += u'\\'; break;
        case u'/': token.text += u'/'; break;
        case u'b': token.text += u'\b'; break;
        case u'f': token.text += u'\f'; break;
        case u'n': token.text += u'\n'; break;
        case u'r': token.text += u'\r'; break;
        case u't': token.text += u'\t'; break;
        case u'u': {
            // Surrogates must come as a complete pair; a lone one is refused rather than
            // carried into text that could not be written back as UTF-8.
            const char16_t unit = readHexQuad();
            if (QChar::isLowSurrogate(unit))
                fail();
            token.text += QChar(unit);
            if (QChar::isHighSurrogate(unit)) {
                if (!m_text.sliced(m_pos).startsWith(u"\\u"))
                    fail();
                m_pos += 2;
                const char16_t low = readHexQuad();
                if (!QChar::isLowSurrogate(low))
                    fail();
                token.text += QChar(low);
            }
            break;
        }
        default:
            --m_pos;
            fail();
        }
        runStart = m_pos;
    }
}

namespace {

// The value of a number literal when it is a whole number within 64 bits, worked out on its
// digits: no double tells -9223372036854775809 or 2.0000000000000001 from a number nearby.
std::optional<qint64> wholeValueOfLiteral(bool negative, QStringView whole, QStringView fraction,
                                          qint64 exponent)
{
    // Whole and fraction digits are treated as one row, scaled by a power of ten. For 12.50e1 the
    // row is 1250 and the power 1 - 2 = -1; dropping the trailing zero leaves 125 and power 0, so
    // the value is 125.
    const qsizetype count = whole.size() + fraction.size();
    const auto digit = [&](qsizetype i) {
        return (i < whole.size() ? whole[i] : fraction[i - whole.size()]).unicode() - u'0';
    };
    qsizetype first = 0;
    while (first < count && digit(first) == 0)
        ++first;
    // With only zeros the exponent does not matter. Returning here also guarantees a nonzero
    // digit, at which the trailing-zero loop stops.
    if (first == count)
        return 0;
    // Trailing zeros move into the power of ten; what then stays below the point is a fraction.
    qsizetype end = count;
    qint64 power = exponent - fraction.size();
    while (digit(end - 1) == 0) {
        --end;
        ++power;
    }
    // 2^63 has 19 digits, and every number of 19 digits fits in an unsigned 64-bit integer.
    if (power < 0 || end - first + power > 19)
        return std::nullopt;
    quint64 magnitude = 0;
    for (qsizetype i = first; i < end; ++i)
        magnitude = magnitude * 10 + quint64(digit(i));
    for (qint64 i = 0; i < power; ++i)
        magnitude *= 10;
    const quint64 largest = quint64(std::numeric_limits<qint64>::max());
    // The negative range reaches one further: 9223372036854775808 fits only with a minus sign.
    if (magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    // Negated while unsigned, so that a magnitude of 2^63 becomes the smallest qint64 without
    // signed overflow.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

} // namespace

JsonTokenizer::Token JsonTokenizer::readNumber()
{
    Token token;
    token.offset = m_pos;
    const auto digitsFrom = [this](qsizetype from) {
        while (from < m_text.size() && DigitText::isAsciiDigit(m_text[from]))
            ++from;
        return from;
    };
    qsizetype end = m_pos;
    const bool negative = m_text[end] == u'-';
    if (negative)
        ++end;
    if (end == m_text.size() || !DigitText::isAsciiDigit(m_text[end])) {
        // Points the error at what follows the minus sign.
        m_pos = end;
        fail();
    }
    // No leading zeros: "0" stands alone, "01" leaves "1" as a stray token.
    const qsizetype wholeStart = end;
    end = m_text[end] == u'0' ? end + 1 : digitsFrom(end);
    const QStringView whole = m_text.sliced(wholeStart, end - wholeStart);
    QStringView fraction;
    if (end < m_text.size() && m_text[end] == u'.') {
        const qsizetype fractionEnd = digitsFrom(end + 1);
        // A point needs at least one digit after it: "1." is refused.
        if (fractionEnd == end + 1) {
            m_pos = fractionEnd;
            fail();
        }
        fraction = m_text.sliced(end + 1, fractionEnd - end - 1);
        end = fractionEnd;
    }
    bool hasExponent = false;
    qint64 exponent = 0;
    if (end < m_text.size() && (m_text[end] == u'e' || m_text[end] == u'E')) {
        hasExponent = true;
        qsizetype exponentStart = end + 1;
        const bool negativeExponent = exponentStart < m_text.size() && m_text[exponentStart] == u'-';
        if (exponentStart < m_text.size() && (m_text[exponentStart] == u'+' || negativeExponent))
            ++exponentStart;
        const qsizetype exponentEnd = digitsFrom(exponentStart);
        if (exponentEnd == exponentStart) {
            m_pos = exponentEnd;
            fail();
        }
        // Capped far beyond any power of ten that matters, so a long exponent cannot overflow.
        constexpr qint64 exponentCap = 1'000'000'000'000;
        // The cap applies after every digit, so the product never exceeds ten times the cap plus
        // nine.
        for (qsizetype i = exponentStart; i < exponentEnd; ++i)
            exponent = std::min(exponent * 10 + (m_text[i].unicode() - u'0'), exponentCap);
        if (negativeExponent)
            exponent = -exponent;
        end = exponentEnd;
    }
    const QStringView literal = m_text.sliced(m_pos, end - m_pos);
    token.integer = wholeValueOfLiteral(negative, whole, fraction, exponent);
    // 1.0 and 1e2 stay doubles although their integer is set; a plain integer beyond 64 bits also
    // goes on to the double path.
    if (token.integer && fraction.isEmpty() && !hasExponent) {
        token.kind = Kind::Integer;
        m_pos = end;
        return token;
    }
    bool ok = false;
    // The C locale keeps "." the decimal point whatever the system's locale. m_pos has not moved
    // yet, so a number too large is reported at its first character.
    token.number = QLocale::c().toDouble(literal, &ok);
    if (!ok) {
        // Too large for a double is refused; too small is zero, as on every other reader.
        if (std::isinf(token.number))
            fail();
        // The sign survives underflow: -1e-400 reads as -0.0.
        token.number = negative ? -0.0 : 0.0;
    }
    token.kind = Kind::Double;
    m_pos = end;
    return token;
}

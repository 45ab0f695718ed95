/*
 * Decodes UTF-8 bytes to UTF-16 and builds a JSONValue from them by recursive descent, pulling one
 * token at a time from a JsonTokenizer. parseValue branches on the token kind; parseArray and
 * parseObject call back into it for nested values. Strings without escapes arrive as views into
 * the decoded buffer, so that buffer has to outlive the parser, while the finished tree gets
 * strings of its own. Errors leave as exceptions with a character offset, and no partial tree is
 * returned.
 */
#include "base/json/JsonReader.h"

#include "base/json/JsonTokenizer.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QVarLengthArray>

#include <vector>

namespace {

using Kind = JsonTokenizer::Kind;
using Token = JsonTokenizer::Token;

class Parser
{
public:
    explicit Parser(QStringView text) : m_tokens(text) {}

    JSONValue document()
    {
        // The text must hold exactly one value: "1 2" fails at offset 2, and an empty text fails
        // because its first token is already End.
        JSONValue value = parseValue(m_tokens.next(), 0);
        const Token rest = m_tokens.next();
        if (rest.kind != Kind::End)
            throw JsonTokenizer::malformed(rest.offset);
        return value;
    }

private:
    JSONValue parseValue(Token token, int depth)
    {
        switch (token.kind) {
        case Kind::Null: return JSONValue();
        case Kind::True: return JSONValue::fromBool(true);
        case Kind::False: return JSONValue::fromBool(false);
        case Kind::Integer: return JSONValue::fromInt(*token.integer);
        // Both readings go along: 1e2 passes the double 100 and the integer 100, while 1.5 passes
        // no integer.
        case Kind::Double: return JSONValue::fromDoubleLiteral(token.number, token.integer);
        case Kind::String: return JSONValue::fromString(textOf(std::move(token)));
        // Depth counts the open containers, the outermost being 1, so 512 nested arrays pass and
        // the 513th is refused at its bracket. This bounds the recursion.
        case Kind::BeginArray: return parseArray(token, depth + 1);
        case Kind::BeginObject: return parseObject(token, depth + 1);
        // A closing bracket, comma, colon or End where a value is due lands here, which is how
        // "[1,]" is refused.
        default: throw JsonTokenizer::malformed(token.offset);
        }
    }

    JSONValue parseArray(const Token &open, int depth)
    {
        if (depth > JsonReader::maxDepth)
            throw JsonTokenizer::malformed(open.offset);
        JSONValue::Array elements;
        Token token = m_tokens.next();
        if (token.kind == Kind::EndArray)
            return JSONValue::fromArray(std::move(elements));
        while (true) {
            elements.append(parseValue(std::move(token), depth));
            token = m_tokens.next();
            if (token.kind == Kind::EndArray)
                return JSONValue::fromArray(std::move(elements));
            if (token.kind != Kind::Comma)
                throw JsonTokenizer::malformed(token.offset);
            token = m_tokens.next();
        }
    }

    JSONValue parseObject(const Token &open, int depth)
    {
        if (depth > JsonReader::maxDepth)
            throw JsonTokenizer::malformed(open.offset);
        JSONValue::Object members;
        Token token = m_tokens.next();
        if (token.kind == Kind::EndObject)
            return JSONValue::fromObject(std::move(members));
        while (true) {
            // Checked after a comma too, so a closing brace there is refused.
            if (token.kind != Kind::String)
                throw JsonTokenizer::malformed(token.offset);
            // The token variable is reused for the colon, so the key's offset is kept for the
            // duplicate error.
            const qsizetype keyOffset = token.offset;
            QString key = keyOf(std::move(token));
            token = m_tokens.next();
            if (token.kind != Kind::Colon)
                throw JsonTokenizer::malformed(token.offset);
            JSONValue value = parseValue(m_tokens.next(), depth);
            // Two values for one key would leave it open which one counts.
            if (!members.try_emplace(std::move(key), std::move(value)).second)
                throw JsonTokenizer::malformed(keyOffset);
            token = m_tokens.next();
            if (token.kind == Kind::EndObject)
                return JSONValue::fromObject(std::move(members));
            if (token.kind != Kind::Comma)
                throw JsonTokenizer::malformed(token.offset);
            token = m_tokens.next();
        }
    }

    // An empty string reads as a null QString, as appending nothing to one leaves it.
    static QString textOf(Token &&token)
    {
        if (!token.text.isNull())
            return std::move(token.text);
        return token.plain.isEmpty() ? QString() : token.plain.toString();
    }

    // The keys of a document repeat from object to object: each is made once and shared.
    QString keyOf(Token &&token)
    {
        // Keys with escapes own their text already and bypass the list.
        if (!token.text.isNull() || token.plain.isEmpty())
            return textOf(std::move(token));
        for (const QString &known : m_keys) {
            if (known.size() == token.plain.size() && QStringView(known) == token.plain)
                return known;
        }
        QString key = token.plain.toString();
        // Once the list is full, further keys still work but each gets its own string.
        if (m_keys.size() < maxKnownKeys)
            m_keys.append(key);
        return key;
    }

    // Also the inline capacity of m_keys, which therefore never moves to the heap.
    static constexpr qsizetype maxKnownKeys = 48;

    JsonTokenizer m_tokens;
    QVarLengthArray<QString, maxKnownKeys> m_keys;
};

} // namespace

JSONValue JsonReader::parse(const QByteArray &utf8)
{
    // The decoder skips one leading byte-order mark by default.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype space = decoder.requiredSpace(utf8.size());
    // The text of a document up to this size is decoded into memory the thread keeps, so that
    // reading page after page does not have the system hand out and clear fresh pages for each.
    constexpr qsizetype keptUnits = 1024 * 1024;
    thread_local std::vector<QChar> kept;
    std::vector<QChar> own;
    std::vector<QChar> &buffer = space <= keptUnits ? kept : own;
    // The kept buffer only grows, so old characters may follow the new text; the view passed to
    // the parser stops at `end`.
    if (qsizetype(buffer.size()) < space)
        buffer.resize(size_t(space));
    const QChar *end = decoder.appendToBuffer(buffer.data(), utf8);
    // Being stateless, the decoder also counts a sequence cut off at the end as an error. The
    // position is not known here, hence offset 0.
    if (decoder.hasError())
        throw JsonTokenizer::malformed(0);
    return Parser(QStringView(buffer.data(), end)).document();
}

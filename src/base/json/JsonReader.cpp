#include "base/json/JsonReader.h"

#include "base/json/JsonTokenizer.h"

#include <QtCore/QStringDecoder>

namespace {

using Kind = JsonTokenizer::Kind;
using Token = JsonTokenizer::Token;

class Parser
{
public:
    explicit Parser(QStringView text) : m_tokens(text) {}

    JSONValue document()
    {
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
        case Kind::Double: return JSONValue::fromDoubleLiteral(token.number, token.integer);
        case Kind::String: return JSONValue::fromString(std::move(token.text));
        case Kind::BeginArray: return parseArray(token, depth + 1);
        case Kind::BeginObject: return parseObject(token, depth + 1);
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
            if (token.kind != Kind::String)
                throw JsonTokenizer::malformed(token.offset);
            const qsizetype keyOffset = token.offset;
            QString key = std::move(token.text);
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

    JsonTokenizer m_tokens;
};

} // namespace

JSONValue JsonReader::parse(const QByteArray &utf8)
{
    // The decoder skips one leading byte-order mark by default.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(utf8);
    if (decoder.hasError())
        throw JsonTokenizer::malformed(0);
    return Parser(text).document();
}

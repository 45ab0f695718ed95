#include "import/archive/HTMLDocument.h"

#include <QtCore/QSet>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using Scalars = std::u32string;
using ScalarView = std::u32string_view;
constexpr size_t npos = ScalarView::npos;

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

char32_t asciiLower(char32_t c)
{
    return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
}

bool isTagSpace(char32_t c)
{
    return c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r' || c == U' ';
}

template <size_t N>
bool contains(const std::array<ScalarView, N> &table, ScalarView name)
{
    return std::find(table.begin(), table.end(), name) != table.end();
}

// Sized exactly: a parsed export keeps every page's texts, and QString::fromUcs4 reserves
// room for the worst case.
QString toQString(ScalarView scalars)
{
    const auto beyondBmp = std::count_if(scalars.begin(), scalars.end(), [](char32_t c) { return c > 0xFFFF; });
    QString result(qsizetype(scalars.size()) + beyondBmp, Qt::Uninitialized);
    QChar *out = result.data();
    for (const char32_t c : scalars) {
        if (c > 0xFFFF) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
        } else {
            *out++ = QChar(char16_t(c));
        }
    }
    return result;
}

std::optional<quint32> parseNumber(ScalarView digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    quint64 value = 0;
    for (const char32_t c : digits) {
        int digit = -1;
        if (isAsciiDigit(c))
            digit = int(c - U'0');
        else if (base == 16 && asciiLower(c) >= U'a' && asciiLower(c) <= U'f')
            digit = int(asciiLower(c) - U'a') + 10;
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        if (value > 0xFFFF'FFFFu)
            return std::nullopt;
    }
    return quint32(value);
}

std::optional<char32_t> decodeReference(ScalarView name)
{
    for (const auto &[known, scalar] : HTMLDocument::namedReferences) {
        if (known == name)
            return scalar;
    }
    if (name.empty() || name.front() != U'#')
        return std::nullopt;
    ScalarView number = name.substr(1);
    const bool hex = !number.empty() && (number.front() == U'x' || number.front() == U'X');
    const std::optional<quint32> value = hex ? parseNumber(number.substr(1), 16) : parseNumber(number, 10);
    if (!value || *value < 1 || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF))
        return std::nullopt;
    return char32_t(*value);
}

QString decodeEntities(ScalarView text)
{
    if (text.find(U'&') == npos)
        return toQString(text);
    // The ";" must come within the next 11 scalars after the "&".
    constexpr size_t maxReferenceLength = 11;
    Scalars result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U'&') {
            const size_t windowEnd = std::min(text.size(), i + 1 + maxReferenceLength);
            const size_t semicolon = text.substr(0, windowEnd).find(U';', i + 1);
            if (semicolon != npos) {
                if (const std::optional<char32_t> scalar = decodeReference(text.substr(i + 1, semicolon - i - 1))) {
                    result.push_back(*scalar);
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        result.push_back(text[i]);
        ++i;
    }
    return toQString(result);
}

struct Tag
{
    QString name;
    QList<HTMLElement::Attribute> attributes;
    bool selfClosing = false;
    size_t end = 0; // just after the ">"
};

/** Equal names share one string, which matters when every page of an export stays parsed. */
class Names
{
public:
    QString intern(QString name)
    {
        const auto known = m_names.constFind(name);
        if (known != m_names.cend())
            return *known;
        m_names.insert(name);
        return name;
    }

private:
    QSet<QString> m_names;
};

void setAttribute(QList<HTMLElement::Attribute> &attributes, QString name, QString value)
{
    for (HTMLElement::Attribute &attribute : attributes) {
        if (attribute.first == name) {
            attribute.second = std::move(value);
            return;
        }
    }
    attributes.append({std::move(name), std::move(value)});
}

/** From the first scalar of the name; nothing when the input ends before the ">". */
std::optional<Tag> readTag(ScalarView s, size_t i, Names &names)
{
    Tag tag;
    const size_t nameStart = i;
    while (i < s.size() && (isAsciiLetter(s[i]) || isAsciiDigit(s[i]) || s[i] == U':' || s[i] == U'-'))
        ++i;
    Scalars name(s.substr(nameStart, i - nameStart));
    std::transform(name.begin(), name.end(), name.begin(), asciiLower);
    tag.name = names.intern(toQString(name));

    const auto skipSpace = [&] {
        while (i < s.size() && isTagSpace(s[i]))
            ++i;
    };
    while (true) {
        skipSpace();
        if (i >= s.size())
            return std::nullopt;
        if (s[i] == U'/') {
            tag.selfClosing = true;
            ++i;
            continue;
        }
        if (s[i] == U'>') {
            tag.end = i + 1;
            return tag;
        }
        const size_t attributeStart = i;
        while (i < s.size() && !isTagSpace(s[i]) && s[i] != U'/' && s[i] != U'=' && s[i] != U'>')
            ++i;
        const ScalarView attributeName = s.substr(attributeStart, i - attributeStart);
        // Only a "/" directly before ">" makes the tag self-closing.
        tag.selfClosing = false;
        skipSpace();
        ScalarView value;
        if (i < s.size() && s[i] == U'=') {
            ++i;
            skipSpace();
            if (i >= s.size())
                return std::nullopt;
            if (s[i] == U'"' || s[i] == U'\'') {
                const size_t close = s.find(s[i], i + 1);
                if (close == npos)
                    return std::nullopt;
                value = s.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const size_t valueStart = i;
                while (i < s.size() && !isTagSpace(s[i]) && s[i] != U'>')
                    ++i;
                value = s.substr(valueStart, i - valueStart);
            }
        }
        if (!attributeName.empty())
            setAttribute(tag.attributes, names.intern(toQString(attributeName).toLower()), decodeEntities(value));
    }
}

/** Where the raw text of an element ends: "</" and its name, ASCII case ignored. */
size_t findRawTextEnd(ScalarView s, size_t from, ScalarView name)
{
    for (size_t at = s.find(U"</", from); at != npos; at = s.find(U"</", at + 1)) {
        if (s.size() - at - 2 < name.size())
            return npos;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = asciiLower(s[at + 2 + k]) == name[k];
        if (same)
            return at;
    }
    return npos;
}

} // namespace

std::unique_ptr<HTMLElement> HTMLDocument::parse(QStringView html)
{
    const Scalars scalars = html.toString().toStdU32String();
    const ScalarView s(scalars);
    auto root = std::make_unique<HTMLElement>(u"#document"_s);
    std::vector<HTMLElement *> open{root.get()};
    Scalars pending;
    Names names;
    const auto flushText = [&] {
        if (!pending.empty()) {
            open.back()->appendText(decodeEntities(pending));
            pending.clear();
        }
    };

    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != U'<') {
            pending.push_back(s[i++]);
            continue;
        }
        if (s.substr(i, 4) == U"<!--") {
            flushText();
            const size_t close = s.find(U"-->", i + 4);
            if (close == npos)
                break;
            i = close + 3;
            continue;
        }
        if (i + 1 < s.size() && (s[i + 1] == U'!' || s[i + 1] == U'?')) {
            flushText();
            const size_t close = s.find(U'>', i);
            if (close == npos)
                break;
            i = close + 1;
            continue;
        }
        const bool isEndTag = i + 1 < s.size() && s[i + 1] == U'/';
        const size_t nameStart = i + (isEndTag ? 2 : 1);
        // "a < b" and a trailing "<" stay text.
        if (nameStart >= s.size() || !isAsciiLetter(s[nameStart])) {
            pending.push_back(s[i++]);
            continue;
        }
        flushText();
        std::optional<Tag> tag = readTag(s, nameStart, names);
        if (!tag)
            break;
        i = tag->end;

        if (isEndTag) {
            // The nearest open element of that name closes with everything above it; never the root.
            for (size_t depth = open.size() - 1; depth > 0; --depth) {
                if (open[depth]->name() == tag->name) {
                    open.resize(depth);
                    break;
                }
            }
            continue;
        }

        const Scalars name = tag->name.toStdU32String();
        HTMLElement *element = open.back()->appendElement(
            std::make_unique<HTMLElement>(std::move(tag->name), std::move(tag->attributes)));
        if (contains(rawTextElements, name)) {
            const size_t endTag = findRawTextEnd(s, i, name);
            const size_t close = endTag == npos ? npos : s.find(U'>', endTag);
            if (close == npos)
                break;
            i = close + 1;
            continue;
        }
        if (tag->selfClosing || contains(voidElements, name))
            continue;
        if (open.size() <= size_t(maxDepth))
            open.push_back(element);
    }
    flushText();
    return root;
}

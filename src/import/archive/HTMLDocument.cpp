#include "import/archive/HTMLDocument.h"

#include <QtCore/QSet>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The page is walked in UTF-16 units: every delimiter is ASCII, so a unit walk finds the
// same constructs as a walk over scalars, and texts are cut out of the page instead of being
// copied one character at a time.
using Units = std::u16string_view;
constexpr size_t npos = Units::npos;

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool isTagSpace(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
}

bool isSurrogate(char16_t c)
{
    return (c & 0xF800) == 0xD800;
}

template <size_t N>
bool contains(const std::array<Units, N> &table, QStringView name)
{
    return std::any_of(table.begin(), table.end(), [name](Units known) { return QStringView(known) == name; });
}

// Sized exactly: a parsed export keeps every page's texts.
QString toQString(Units units)
{
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

/** A lone surrogate reads as U+FFFD, as it would after a conversion to scalars. */
QString withLoneSurrogatesReplaced(QStringView html)
{
    QString result = html.toString();
    char16_t *d = reinterpret_cast<char16_t *>(result.data());
    const qsizetype n = result.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!isSurrogate(d[i]))
            continue;
        if (QChar::isHighSurrogate(d[i]) && i + 1 < n && QChar::isLowSurrogate(d[i + 1]))
            ++i;
        else
            d[i] = QChar::ReplacementCharacter;
    }
    return result;
}

std::optional<quint32> parseNumber(Units digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    quint64 value = 0;
    for (const char16_t c : digits) {
        int digit = -1;
        if (isAsciiDigit(c))
            digit = int(c - u'0');
        else if (base == 16 && asciiLower(c) >= u'a' && asciiLower(c) <= u'f')
            digit = int(asciiLower(c) - u'a') + 10;
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        if (value > 0xFFFF'FFFFu)
            return std::nullopt;
    }
    return quint32(value);
}

std::optional<char32_t> decodeReference(Units name)
{
    for (const auto &[known, unit] : HTMLDocument::namedReferences) {
        if (known == name)
            return unit;
    }
    if (name.empty() || name.front() != u'#')
        return std::nullopt;
    Units number = name.substr(1);
    const bool hex = !number.empty() && (number.front() == u'x' || number.front() == u'X');
    const std::optional<quint32> value = hex ? parseNumber(number.substr(1), 16) : parseNumber(number, 10);
    if (!value || *value < 1 || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF))
        return std::nullopt;
    return char32_t(*value);
}

QString decodeEntities(Units text)
{
    size_t i = text.find(u'&');
    if (i == npos)
        return toQString(text);
    // The ";" must come within the next 11 scalars after the "&". A reference holds only ASCII,
    // so counting units instead finds every reference that decodes.
    constexpr size_t maxReferenceLength = 11;
    QString result;
    result.reserve(qsizetype(text.size()));
    size_t copied = 0;
    while (i != npos) {
        const size_t windowEnd = std::min(text.size(), i + 1 + maxReferenceLength);
        const size_t semicolon = text.substr(0, windowEnd).find(u';', i + 1);
        std::optional<char32_t> scalar;
        if (semicolon != npos)
            scalar = decodeReference(text.substr(i + 1, semicolon - i - 1));
        if (!scalar) {
            i = text.find(u'&', i + 1);
            continue;
        }
        result.append(toQString(text.substr(copied, i - copied)));
        if (*scalar > 0xFFFF) {
            result.append(QChar(QChar::highSurrogate(*scalar)));
            result.append(QChar(QChar::lowSurrogate(*scalar)));
        } else {
            result.append(QChar(char16_t(*scalar)));
        }
        copied = semicolon + 1;
        i = text.find(u'&', copied);
    }
    result.append(toQString(text.substr(copied)));
    result.squeeze();
    return result;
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
    /** The tag name, ASCII letters lowered. */
    QString tag(Units raw)
    {
        // Lowered into a reused buffer, so a known name costs no allocation.
        m_key.resize(qsizetype(raw.size()));
        std::transform(raw.begin(), raw.end(), m_key.begin(), [](char16_t c) { return QChar(asciiLower(c)); });
        return intern(m_key);
    }

    /** The attribute name, lowered as QString::toLower() lowers it. */
    QString attribute(Units raw)
    {
        if (std::all_of(raw.begin(), raw.end(), [](char16_t c) { return c < 0x80; }))
            return tag(raw);
        return intern(toQString(raw).toLower());
    }

private:
    QString intern(const QString &name)
    {
        // A page uses a few dozen names: a short list serves them faster than a hash, which
        // only takes over for a page of many names.
        if (m_names.isEmpty()) {
            const auto known = std::find(m_recent.cbegin(), m_recent.cend(), name);
            if (known != m_recent.cend())
                return *known;
        } else if (const auto known = m_names.constFind(name); known != m_names.cend()) {
            return *known;
        }
        // A copy of its own, so that the reused buffer never shares it.
        QString kept(name.constData(), name.size());
        if (m_names.isEmpty() && m_recent.size() < shortListSize) {
            m_recent.push_back(kept);
        } else {
            if (m_names.isEmpty())
                m_names = QSet<QString>(m_recent.cbegin(), m_recent.cend());
            m_names.insert(kept);
        }
        return kept;
    }

    static constexpr size_t shortListSize = 48;
    std::vector<QString> m_recent;
    QSet<QString> m_names;
    QString m_key;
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

/** From the first unit of the name; nothing when the input ends before the ">". */
std::optional<Tag> readTag(Units s, size_t i, Names &names)
{
    Tag tag;
    const size_t nameStart = i;
    while (i < s.size() && (isAsciiLetter(s[i]) || isAsciiDigit(s[i]) || s[i] == u':' || s[i] == u'-'))
        ++i;
    tag.name = names.tag(s.substr(nameStart, i - nameStart));

    const auto skipSpace = [&] {
        while (i < s.size() && isTagSpace(s[i]))
            ++i;
    };
    while (true) {
        skipSpace();
        if (i >= s.size())
            return std::nullopt;
        if (s[i] == u'/') {
            tag.selfClosing = true;
            ++i;
            continue;
        }
        if (s[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        const size_t attributeStart = i;
        while (i < s.size() && !isTagSpace(s[i]) && s[i] != u'/' && s[i] != u'=' && s[i] != u'>')
            ++i;
        const Units attributeName = s.substr(attributeStart, i - attributeStart);
        // Only a "/" directly before ">" makes the tag self-closing.
        tag.selfClosing = false;
        skipSpace();
        Units value;
        if (i < s.size() && s[i] == u'=') {
            ++i;
            skipSpace();
            if (i >= s.size())
                return std::nullopt;
            if (s[i] == u'"' || s[i] == u'\'') {
                const size_t close = s.find(s[i], i + 1);
                if (close == npos)
                    return std::nullopt;
                value = s.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const size_t valueStart = i;
                while (i < s.size() && !isTagSpace(s[i]) && s[i] != u'>')
                    ++i;
                value = s.substr(valueStart, i - valueStart);
            }
        }
        if (!attributeName.empty())
            setAttribute(tag.attributes, names.attribute(attributeName), decodeEntities(value));
    }
}

/** Where the raw text of an element ends: "</" and its name, ASCII case ignored. */
size_t findRawTextEnd(Units s, size_t from, QStringView name)
{
    for (size_t at = s.find(u"</", from); at != npos; at = s.find(u"</", at + 1)) {
        if (s.size() - at - 2 < size_t(name.size()))
            return npos;
        bool same = true;
        for (qsizetype k = 0; k < name.size() && same; ++k)
            same = asciiLower(s[at + 2 + size_t(k)]) == name[k].unicode();
        if (same)
            return at;
    }
    return npos;
}

} // namespace

std::unique_ptr<HTMLElement> HTMLDocument::parse(QStringView html, const Closed &closed)
{
    QString repaired;
    if (std::any_of(html.utf16(), html.utf16() + html.size(), isSurrogate)) {
        repaired = withLoneSurrogatesReplaced(html);
        html = repaired;
    }
    const Units s(html.utf16(), size_t(html.size()));
    auto root = std::make_unique<HTMLElement>(u"#document"_s);
    std::vector<HTMLElement *> open{root.get()};
    Names names;
    // The text not yet added lies between textStart and i.
    size_t textStart = 0;
    size_t i = 0;
    const auto flushText = [&] {
        if (i > textStart)
            open.back()->appendText(decodeEntities(s.substr(textStart, i - textStart)));
        textStart = i;
    };
    // Innermost first; an element that closes is always its parent's last child.
    const auto closeAbove = [&](size_t depth) {
        if (!closed) {
            open.resize(depth);
            return;
        }
        while (open.size() > depth) {
            const HTMLElement *element = open.back();
            open.pop_back();
            if (closed(*element, *open.back()))
                open.back()->removeLastChild();
        }
    };

    while (i < s.size()) {
        if (s[i] != u'<') {
            i = s.find(u'<', i);
            if (i == npos)
                i = s.size();
            continue;
        }
        if (s.substr(i, 4) == u"<!--") {
            flushText();
            const size_t close = s.find(u"-->", i + 4);
            if (close == npos)
                break;
            i = textStart = close + 3;
            continue;
        }
        if (i + 1 < s.size() && (s[i + 1] == u'!' || s[i + 1] == u'?')) {
            flushText();
            const size_t close = s.find(u'>', i);
            if (close == npos)
                break;
            i = textStart = close + 1;
            continue;
        }
        const bool isEndTag = i + 1 < s.size() && s[i + 1] == u'/';
        const size_t nameStart = i + (isEndTag ? 2 : 1);
        // "a < b" and a trailing "<" stay text.
        if (nameStart >= s.size() || !isAsciiLetter(s[nameStart])) {
            ++i;
            continue;
        }
        flushText();
        std::optional<Tag> tag = readTag(s, nameStart, names);
        if (!tag)
            break;
        i = textStart = tag->end;

        if (isEndTag) {
            // The nearest open element of that name closes with everything above it; never the root.
            for (size_t depth = open.size() - 1; depth > 0; --depth) {
                if (open[depth]->name() == tag->name) {
                    closeAbove(depth);
                    break;
                }
            }
            continue;
        }

        HTMLElement *element = open.back()->appendElement(
            std::make_unique<HTMLElement>(std::move(tag->name), std::move(tag->attributes)));
        const QString &name = element->name();
        if (contains(rawTextElements, name)) {
            const size_t endTag = findRawTextEnd(s, i, name);
            const size_t close = endTag == npos ? npos : s.find(u'>', endTag);
            if (close == npos)
                break;
            i = textStart = close + 1;
            continue;
        }
        if (tag->selfClosing || contains(voidElements, name))
            continue;
        if (open.size() <= size_t(maxDepth))
            open.push_back(element);
    }
    flushText();
    closeAbove(1);
    return root;
}

#include "domain/values/SearchNormalizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// normalForm() without the lower case: blanks single and only between other characters.
void appendCollapsed(QString &out, QStringView text)
{
    bool pendingBlank = false;
    bool any = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            pendingBlank = any;
            continue;
        }
        if (pendingBlank)
            out += u' ';
        pendingBlank = false;
        any = true;
        out += c;
    }
}

// QString::toLower() in place for text below U+0100, where lower case maps one character to
// one (A-Z and the Latin-1 capitals but the multiplication sign); other text goes to Qt.
QString lowered(QString &&text)
{
    const auto isSmall = [](QChar c) { return c.unicode() < 0x100; };
    if (!std::all_of(text.cbegin(), text.cend(), isSmall))
        return std::move(text).toLower();
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = QChar(char16_t(u + 0x20));
    }
    return std::move(text);
}

// Whether appendCollapsed() would keep the text as it is.
bool hasNormalSpacing(QStringView text)
{
    bool previousBlank = true; // no blank at the start
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (previousBlank || c != u' ')
                return false;
            previousBlank = true;
        } else {
            previousBlank = false;
        }
    }
    return !previousBlank || text.isEmpty();
}

} // namespace

QString SearchNormalizer::normalForm(QStringView text)
{
    QString result;
    result.reserve(text.size());
    appendCollapsed(result, text);
    return lowered(std::move(result));
}

QString SearchNormalizer::digits(QStringView text)
{
    QString result;
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            result += c;
    }
    return result;
}

SearchNormalizer::PreparedFields SearchNormalizer::prepare(const QStringList &fields)
{
    // Lower case maps character by character, so the joined fields are lowered at once.
    qsizetype length = 0;
    for (const QString &field : fields)
        length += field.size() + 1;
    QString texts;
    texts.reserve(length);
    QString digitTexts;
    for (const QString &field : fields) {
        if (hasNormalSpacing(field))
            texts += field;
        else
            appendCollapsed(texts, field);
        texts += fieldEnd;
        for (const QChar c : field) {
            if (isAsciiDigit(c))
                digitTexts += c;
        }
        if (!digitTexts.isEmpty() && !digitTexts.endsWith(fieldEnd))
            digitTexts += fieldEnd;
    }
    return {lowered(std::move(texts)), digitTexts};
}

QStringList SearchNormalizer::queryWords(const QString &query)
{
    const QString normalQuery = normalForm(query);
    if (normalQuery.isEmpty())
        return {};
    return normalQuery.split(u' ');
}

bool SearchNormalizer::matches(const QStringList &queryWords, const PreparedFields &fields)
{
    return std::all_of(queryWords.cbegin(), queryWords.cend(),
                       [&](const QString &word) { return matchesWord(word, fields); });
}

bool SearchNormalizer::matchesWord(const QString &queryWord, const PreparedFields &fields)
{
    // A query word holds no white space, so it never runs across the end of a field.
    if (fields.texts.contains(queryWord))
        return true;
    const bool digitsOnly = std::all_of(queryWord.cbegin(), queryWord.cend(), isAsciiDigit);
    return digitsOnly && fields.digits.contains(queryWord);
}

bool SearchNormalizer::matches(const QString &query, const QStringList &fields)
{
    const QStringList words = queryWords(query);
    return words.isEmpty() || matches(words, prepare(fields));
}

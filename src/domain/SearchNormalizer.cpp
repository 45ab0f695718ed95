/*
 * Matches search queries against text fields. Query and fields go through the same normal form,
 * then the query is split into words, and each word must occur in some field. To test many
 * records, split the query once with queryWords() and pass it with prepared fields to the first
 * matches().
 */
#include "domain/SearchNormalizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString SearchNormalizer::normalForm(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool pendingBlank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            // A blank is only noted here and written before the next visible character, so outer
            // blanks vanish and runs shrink to one: "  Anna   B " becomes "anna b".
            pendingBlank = !result.isEmpty();
            continue;
        }
        if (pendingBlank)
            result += u' ';
        pendingBlank = false;
        result += c;
    }
    return result.toLower();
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
    PreparedFields prepared;
    prepared.texts.reserve(fields.size());
    for (const QString &field : fields) {
        prepared.texts.append(normalForm(field));
        // Fields without digits are left out, so the positions in digits do not correspond to
        // those in texts.
        if (QString d = digits(field); !d.isEmpty())
            prepared.digits.append(std::move(d));
    }
    return prepared;
}

QStringList SearchNormalizer::queryWords(const QString &query)
{
    const QString normalQuery = normalForm(query);
    if (normalQuery.isEmpty())
        return {};
    // The normal form has single inner blanks only, so no empty words arise.
    return normalQuery.split(u' ');
}

bool SearchNormalizer::matches(const QStringList &queryWords, const PreparedFields &fields)
{
    const auto foundIn = [](const QStringList &haystacks, QStringView word) {
        return std::any_of(haystacks.cbegin(), haystacks.cend(),
                           [word](const QString &h) { return h.contains(word); });
    };
    return std::all_of(queryWords.cbegin(), queryWords.cend(), [&](const QString &word) {
        if (foundIn(fields.texts, word))
            return true;
        // A number is also sought in the bare digits of a field: "030123" finds "030 / 123".
        const bool digitsOnly = std::all_of(word.cbegin(), word.cend(), isAsciiDigit);
        return digitsOnly && foundIn(fields.digits, word);
    });
}

bool SearchNormalizer::matches(const QString &query, const QStringList &fields)
{
    const QStringList words = queryWords(query);
    // A blank query matches every record.
    return words.isEmpty() || matches(words, prepare(fields));
}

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

bool SearchNormalizer::matches(const QString &query, const QStringList &fields)
{
    const QString normalQuery = normalForm(query);
    if (normalQuery.isEmpty())
        return true;

    QStringList texts;
    QStringList fieldDigits;
    texts.reserve(fields.size());
    for (const QString &field : fields) {
        texts.append(normalForm(field));
        if (QString d = digits(field); !d.isEmpty())
            fieldDigits.append(std::move(d));
    }

    const auto foundIn = [](const QStringList &haystacks, QStringView word) {
        return std::any_of(haystacks.cbegin(), haystacks.cend(),
                           [word](const QString &h) { return h.contains(word); });
    };
    const auto words = QStringView(normalQuery).split(u' ');
    return std::all_of(words.cbegin(), words.cend(), [&](QStringView word) {
        if (foundIn(texts, word))
            return true;
        const bool digitsOnly = std::all_of(word.cbegin(), word.cend(), isAsciiDigit);
        return digitsOnly && foundIn(fieldDigits, word);
    });
}

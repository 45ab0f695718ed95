/*
 * Turns telephone cells into digit strings that can be compared. matchKey brings German numbers to
 * their national form, and looseCore strips that form further for looselyEqual.
 */
#include "import/legacy/LegacyPhone.h"

#include "import/legacy/LegacyText.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

QString LegacyPhone::matchKey(const QString &text)
{
    const QString trimmed = LegacyText::trimmedOfBlanks(text);
    const QString digits = LegacyText::digits(trimmed);
    if (trimmed.startsWith(u'+')) {
        if (digits.startsWith(u"49"))
            return u'0' + digits.mid(2);
        if (digits.startsWith(u"0049"))
            return u'0' + digits.mid(4);
        // Other country codes keep their plus, so they cannot equal a national number with the
        // same digits.
        return u'+' + digits;
    }
    if (digits.startsWith(u"0049"))
        return u'0' + digits.mid(4);
    return digits.size() >= 6 ? digits : QString();
}

QStringList LegacyPhone::numbers(const QString &text)
{
    // A CR LF line end separates numbers as well; the CR is trimmed off with the piece.
    static const QRegularExpression separators(u"[,;\\n]"_s);
    QStringList result;
    for (const QString &piece : text.trimmed().split(separators, Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!isPhoneLike(trimmed))
            return {};
        result.append(trimmed);
    }
    return result;
}

bool LegacyPhone::isPhoneLike(const QString &text)
{
    const QString trimmed = text.trimmed();
    const bool onlyAllowed = std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || QStringView(u" +-/().").contains(c);
    });
    return onlyAllowed && LegacyText::digits(trimmed).size() >= 6;
}

bool LegacyPhone::looselyEqual(const QString &a, const QString &b)
{
    const QString coreA = looseCore(a);
    // Two texts without a usable core are not equal, although both cores are empty.
    return !coreA.isEmpty() && coreA == looseCore(b);
}

QString LegacyPhone::looseCore(const QString &text)
{
    QString digits = LegacyText::digits(matchKey(text));
    // A 49 typed without plus or zeros passes through matchKey unchanged; only beyond 11 digits is
    // it taken for the country code.
    if (digits.startsWith(u"49") && digits.size() > 11)
        digits.remove(0, 2);
    qsizetype zeros = 0;
    // All leading zeros go: "+49 (0)30 123456" has the key "0030123456" and the core "30123456",
    // the same core as "030 123456".
    while (zeros < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    digits.remove(0, zeros);
    return digits.size() >= 6 ? digits : QString();
}

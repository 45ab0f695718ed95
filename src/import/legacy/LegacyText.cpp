/*
 * Holds the text primitives the legacy parsers share, from folding and trimming to number reading
 * and pattern building. Folding and trimming work on whole Unicode scalars, with shortcuts for
 * texts that need no conversion. Number reading accepts ASCII digits only, while the patterns
 * built here follow Unicode rules.
 */
#include "import/legacy/LegacyText.h"

#include <algorithm>

QString LegacyText::folded(const QString &text)
{
    // ASCII has nothing to decompose, no marks and nothing to compose again: only the case folds.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toCaseFolded();
    // Decomposition splits "ü" into "u" and a mark, and dropping the mark turns "Müller" into
    // "muller". A typed "Mueller" keeps its e and stays different.
    QList<uint> scalars = text.normalized(QString::NormalizationForm_D).toUcs4();
    scalars.removeIf([](uint c) { return QChar::category(char32_t(c)) == QChar::Mark_NonSpacing; });
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()), scalars.size())
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

QString LegacyText::trimmedOfBlanks(const QString &text)
{
    return trimmedOf(text, &isBlank);
}

QString LegacyText::trimmedOf(const QString &text, bool (*test)(char32_t))
{
    // Most texts need no trimming; without surrogates their characters are their scalars, so the
    // text is answered as it is instead of going through UCS-4 and back.
    const bool singleUnits = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
    // The empty check must precede front and back, which need at least one character.
    if (singleUnits && !text.isEmpty() && !test(text.front().unicode()) && !test(text.back().unicode()))
        return text;
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && test(char32_t(scalars[begin])))
        ++begin;
    while (end > begin && test(char32_t(scalars[end - 1])))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()) + begin,
                             end - begin);
}

QString LegacyText::digits(QStringView text)
{
    QString result;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            result.append(c);
    }
    return result;
}

std::optional<qint64> LegacyText::integer(QStringView text)
{
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // A sign without digits is no number.
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Digits are added with their sign instead of negating at the end, so "-12" runs through
        // -1 to -12 and the smallest qint64 can still be read. Overflow gives no value.
        if (__builtin_mul_overflow(value, 10, &value)
            || __builtin_add_overflow(value, negative ? -digit : digit, &value))
            return std::nullopt;
    }
    return value;
}

bool LegacyText::isBlank(char32_t c)
{
    // A tab is a control character in Unicode and needs its own test. No-break spaces count as
    // blanks, line feeds do not.
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool LegacyText::isPunctuation(char32_t c)
{
    // Symbols such as "+" and "€" belong to other categories and are not punctuation here.
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

bool LegacyText::isLetter(char32_t c)
{
    return QChar::isLetter(c) || QChar::isMark(c);
}

QRegularExpression LegacyText::pattern(const QString &source, bool ignoreCase, bool wholeMatch)
{
    // With this option \w, \d and \b go beyond ASCII, so "ü" is part of a word. \d then also
    // matches digits of other scripts, which integer refuses, so callers must check its result
    // even after a match.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(wholeMatch ? QRegularExpression::anchoredPattern(source) : source,
                                  options);
    // Compiles the pattern now instead of at a later match; the callers keep theirs in statics and
    // pay for it once.
    expression.optimize();
    return expression;
}

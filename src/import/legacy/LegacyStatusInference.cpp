/*
 * Infers the state of a visit from cancellation words, the amount and the date. Without such a
 * word, the visit is completed only if it has an exact amount and a date. With one, it counts as
 * cancelled only when the other cells agree; any conflict makes the cancellation unclear.
 */
#include "import/legacy/LegacyStatusInference.h"

#include "import/legacy/LegacyText.h"

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &keyword()
{
    // Nothing ties the pattern to the start of a word, so "Terminabsage" counts as a mention too.
    static const QRegularExpression pattern = LegacyText::pattern(
        uR"((abgesagt|absag\w*|storn\w*|nicht\s+(?:gekommen|erschienen)|ausgefallen))"_s, true,
        false);
    return pattern;
}

bool isSpaceOrPunctuation(char32_t c)
{
    return QChar::isSpace(c) || LegacyText::isPunctuation(c);
}

} // namespace

LegacyStatusInference::Result LegacyStatusInference::infer(const LegacyValues &values,
                                                           const LegacyMoney &amount, bool hasDate)
{
    const auto cell = [&values](LegacyField field) { return values.value(field).value_or(QString()); };
    bool mentionsCancellation = false;
    for (const LegacyField field : {LegacyField::Service, LegacyField::Notes, LegacyField::Character,
                                    LegacyField::Duration, LegacyField::Amount, LegacyField::Tip}) {
        if (keyword().match(cell(field)).hasMatch()) {
            mentionsCancellation = true;
            break;
        }
    }
    if (!mentionsCancellation) {
        return amount.outcome == LegacyMoney::Outcome::Exact && hasDate ? Result::Completed
                                                                        : Result::Incomplete;
    }
    const QString amountCell = cell(LegacyField::Amount);
    const bool opensWithCancellation = startsWithCancellation(cell(LegacyField::Service))
                                       || startsWithCancellation(cell(LegacyField::Notes));
    // An unreadable amount still counts as none when it holds no number: "abgesagt" in that cell
    // does not contradict a cancellation, "20 abgesagt" does. A suggested amount contradicts it as
    // well.
    const bool noAmount = amount.outcome == LegacyMoney::Outcome::Empty
                          || (amount.outcome == LegacyMoney::Outcome::Unreadable
                              && std::none_of(amountCell.cbegin(), amountCell.cend(),
                                              [](QChar c) { return c.isNumber(); }));
    // Any text in the duration cell, even the cancellation word itself, makes the result unclear.
    const bool noDuration = cell(LegacyField::Duration).trimmed().isEmpty();
    return opensWithCancellation && noAmount && noDuration ? Result::Cancelled
                                                            : Result::UnclearCancellation;
}

bool LegacyStatusInference::startsWithCancellation(const QString &text)
{
    // Leading blanks and punctuation are cut first, so "- Abgesagt" opens with the word. The
    // search returns the leftmost hit, which is why comparing its start with 0 is enough.
    const auto match = keyword().match(LegacyText::trimmedOf(text, &isSpaceOrPunctuation));
    return match.hasMatch() && match.capturedStart() == 0;
}

bool LegacyStatusInference::isEmptyService(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == u"-" || trimmed == u"\u2013";
}

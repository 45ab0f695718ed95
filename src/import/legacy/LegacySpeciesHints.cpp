/*
 * Searches the breed cell of a dog for cat words and that of a cat for dog words, and quotes the
 * first hit in a German note. Other species give no note.
 */
#include "import/legacy/LegacySpeciesHints.h"

#include "import/legacy/LegacyText.h"

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &catWords()
{
    // The word boundaries admit whole words only, so "Perser" is found but "Perserkatze" is not.
    static const QRegularExpression pattern = LegacyText::pattern(
        uR"(\b(?:katze|katzen|kater|kätzchen|perser|maine\s?coon|bkh|siam|siamkatze)\b)"_s, true,
        false);
    return pattern;
}

const QRegularExpression &dogWords()
{
    static const QRegularExpression pattern =
        LegacyText::pattern(uR"(\b(?:hund|hunde|hündin|rüde|welpe)\b)"_s, true, false);
    return pattern;
}

} // namespace

std::optional<QString> LegacySpeciesHints::contradiction(const PetSpecies &species,
                                                         const LegacyValues &values)
{
    const QRegularExpression *pattern = nullptr;
    if (species == PetSpeciesValue::Dog)
        pattern = &catWords();
    else if (species == PetSpeciesValue::Cat)
        pattern = &dogWords();
    else
        return std::nullopt;
    // A missing breed becomes an empty text, which matches neither pattern. Composing lets a
    // decomposed "Hündin" match.
    const QString breed =
        values.value(LegacyField::Breed).value_or(QString()).normalized(QString::NormalizationForm_C);
    const auto match = pattern->match(breed);
    if (!match.hasMatch())
        return std::nullopt;
    return u"Rasse: \u201E"_s + match.captured() + u"\u201C"_s;
}

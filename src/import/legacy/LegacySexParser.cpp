/*
 * Compares the trimmed, lower-cased cell with fixed German words; composing it first lets a
 * decomposed umlaut match as well.
 */
#include "import/legacy/LegacySexParser.h"

PetSex LegacySexParser::sex(const QString &text)
{
    const QString word = text.trimmed().toLower().normalized(QString::NormalizationForm_C);
    if (word == u"m" || word == u"m\u00e4nnlich" || word == u"r\u00fcde")
        return PetSexValue::Male;
    if (word == u"w" || word == u"weiblich" || word == u"h\u00fcndin")
        return PetSexValue::Female;
    return PetSexValue::Unknown;
}

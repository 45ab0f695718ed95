/*
 * Fills the pair set by hashing neighbouring characters, the same way for rows and query words, so
 * that equal pairs set equal bits.
 */
#include "domain/lists/CharacterPairs.h"

CharacterPairs CharacterPairs::of(const SearchNormalizer::PreparedFields &fields)
{
    CharacterPairs pairs;
    // Texts and digits are added separately, so no pair spans the two.
    pairs.add(fields.texts);
    pairs.add(fields.digits);
    return pairs;
}

CharacterPairs CharacterPairs::ofWord(QStringView word)
{
    CharacterPairs pairs;
    pairs.add(word);
    return pairs;
}

void CharacterPairs::add(QStringView text)
{
    // Starting at 1 leaves the set empty for texts of fewer than two characters.
    for (qsizetype i = 1; i < text.size(); ++i) {
        // The top byte of a multiplicative hash of the two characters.
        const quint32 pair = quint32(text[i - 1].unicode()) << 16 | text[i].unicode();
        // The shift leaves 0 to 255; 200 lands in element 3, bit 8. Different pairs may share a
        // bit, which can only make mayHold true too often.
        const quint32 bit = (pair * 2654435761u) >> 24;
        m_bits[bit / 64] |= quint64(1) << (bit % 64);
    }
}

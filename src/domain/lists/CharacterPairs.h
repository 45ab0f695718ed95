#pragma once

#include "domain/values/SearchNormalizer.h"

#include <QtCore/QStringView>

#include <array>

/**
 * The pairs of neighbouring characters in a prepared text, as a set of 256 bits. A word occurs
 * in a text only if the text holds every pair of the word, so a search can pass over most
 * texts without reading them; a text that holds the pairs may still lack the word.
 */
class CharacterPairs
{
public:
    CharacterPairs() = default;
    /** The pairs of a row's prepared texts and digits. */
    static CharacterPairs of(const SearchNormalizer::PreparedFields &fields);
    /** The pairs of a query word; none for a word of one character, which every text may hold. */
    static CharacterPairs ofWord(QStringView word);

    /** False when the word whose pairs these are occurs nowhere in the text. */
    bool mayHold(const CharacterPairs &word) const
    {
        for (std::size_t i = 0; i < m_bits.size(); ++i) {
            if ((m_bits[i] & word.m_bits[i]) != word.m_bits[i])
                return false;
        }
        return true;
    }

private:
    void add(QStringView text);

    std::array<quint64, 4> m_bits{};
};

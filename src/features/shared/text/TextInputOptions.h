#pragma once

class UserDefaults;

/**
 * The three switches of free-text editing. Only spell checking acts on Linux: Qt's text fields
 * have no automatic correction or capitalisation, so those two are stored and carried along.
 */
struct TextInputOptions
{
    bool spellChecking = true;
    bool autoCorrection = true;
    bool autoCapitalization = true;

    static TextInputOptions stored(const UserDefaults &defaults);

    friend bool operator==(const TextInputOptions &, const TextInputOptions &) = default;
};

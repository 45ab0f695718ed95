#pragma once

class UserDefaults;

/**
 * The user defaults the running application keeps its text-input switches in. Note editors
 * opened deep inside a card or sheet find them here instead of through every constructor on
 * the way; the application installs them at start and removes them before they go.
 */
class TextInputDefaults
{
public:
    TextInputDefaults() = delete;

    /** Null removes them. */
    static void install(UserDefaults *defaults);
    /** Null when none are installed (tests that do not need them). */
    static UserDefaults *installed();
};

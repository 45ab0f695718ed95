#pragma once

class QApplication;

/**
 * Single-line fields (names, phone numbers, amounts, ...) must never be changed behind the
 * user's back: every line edit that gains focus asks the input method for no prediction and no
 * automatic capitals. Installed once at start, for the life of the process.
 */
class TextInputPolicy
{
public:
    TextInputPolicy() = delete;

    static void install(QApplication &application);
};

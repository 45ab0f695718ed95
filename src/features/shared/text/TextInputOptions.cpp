/*
 * Reads the stored switches into one options value.
 */
#include "features/shared/text/TextInputOptions.h"

#include "platform/UserDefaults.h"

TextInputOptions TextInputOptions::stored(const UserDefaults &defaults)
{
    // Filled by position: the order must match the struct's fields.
    return {defaults.value(UserDefaults::spellChecking), defaults.value(UserDefaults::autoCorrection),
            defaults.value(UserDefaults::autoCapitalization)};
}

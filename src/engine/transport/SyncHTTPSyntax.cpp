/*
 * Checks names against the HTTP token rules, byte by byte; the response reader relies on it to
 * refuse malformed header names.
 */
#include "engine/transport/SyncHTTPSyntax.h"

#include <algorithm>

bool syncHTTPIsToken(QByteArrayView text)
{
    // Bytes beyond ASCII fail either way: negative where char is signed, above 126 where it is
    // not.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char character) {
        return character > ' ' && character < 127 && character != ':' && character != '"'
            && character != '(' && character != ')' && character != ',' && character != '/'
            && character != ';' && character != '<' && character != '>' && character != '='
            && character != '?' && character != '@' && character != '[' && character != '\\'
            && character != ']' && character != '{' && character != '}';
    });
}

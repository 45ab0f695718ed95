#pragma once

#include <QtCore/QString>

#include <optional>
#include <utility>

class DetailRoute;
class MainNavigation;

/** What the card models share: taking over a reload's values and leaving a deleted card. */
class CardReads
{
public:
    CardReads() = delete;

    /** Stores the value; whether it differed, so that only changed blocks are rebuilt. */
    template <typename T>
    static bool assign(T &field, T value)
    {
        if (field == value)
            return false;
        field = std::move(value);
        return true;
    }

    /**
     * Inside a catch: the German text of the error being handled, after a line in the log
     * that names only the card kind and what it read, never personal data.
     */
    static QString failure(const char *card, const char *what);

    /**
     * After a delete from the card: pops a pushed card, or clears the selection that showed
     * `shown`. A card window has no main navigation and stays, showing the card in the trash.
     */
    static void leave(MainNavigation *navigation, const DetailRoute &shown);
};

#pragma once

#include "domain/trash/TrashRootType.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

/** German texts of the trash: its list, a refused restore and how long an entry stays. */
class TrashTexts
{
public:
    TrashTexts() = delete;

    /** A card named by its kind and name. */
    struct Card
    {
        TrashRootType root = TrashRootType::Client;
        QString name;

        friend bool operator==(const Card &, const Card &) = default;
    };

    /**
     * "7 Tage wiederherstellbar" where a server purges the trash, else "ohne Frist
     * wiederherstellbar": without one nothing in it is ever deleted for good.
     */
    static QString restorable(bool hasServer);

    /** "Kunde", "Tier" or "Besuch". */
    static QString kindWord(TrashRootType root);

    /** Row detail: what went along with the card; unnamed pets come as "Ohne Namen". */
    static std::optional<QString> included(const QStringList &petNames, int visits);
    /** Owners outermost first; absent when there is none. */
    static std::optional<QString> ownerHint(const QList<Card> &owners);
    /** Owners outermost first. */
    static QString restoreRefusal(const QString &name, const QList<Card> &owners);
};

#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

/** One changed field of a server history event; "new" and "old" of null read as absent. */
struct ChangeHistoryField
{
    QString name;
    std::optional<JSONValue> newValue;
    std::optional<JSONValue> oldValue;
    /** Absent: no before-value is shown; false: it is not known; true: oldValue holds it. */
    std::optional<bool> oldKnown;
    /** The server withholds both values. */
    std::optional<bool> hidden;
    std::optional<bool> newTruncated;
    std::optional<bool> oldTruncated;

    friend bool operator==(const ChangeHistoryField &, const ChangeHistoryField &) = default;
};

/** The ids that place a server event among the page's cards; every member may be absent. */
struct ChangeHistoryContext
{
    std::optional<QString> clientID;
    std::optional<QString> petID;
    std::optional<QString> visitID;
    std::optional<QString> tagID;
    /** Trash entries: the wire name of the kind that went to the trash. */
    std::optional<QString> rootType;
    /** The number of the online booking that caused the change. */
    std::optional<qint64> booking;

    friend bool operator==(const ChangeHistoryContext &, const ChangeHistoryContext &) = default;
};

/** One confirmed change of the server's history. Texts stay unchecked until they are shown. */
struct ChangeHistoryEvent
{
    qint64 cursor = 0;
    QString recordedAt;
    std::optional<QString> changedAt;
    QString deviceID;
    /** The wire name of the entity kind, also one this program does not know. */
    QString entityType;
    QString entityID;
    qint64 revision = 0;
    /** The raw mutation kind; read only when the action is not a known one. */
    QString operation;
    QString action;
    QList<ChangeHistoryField> fields;
    ChangeHistoryContext context;

    friend bool operator==(const ChangeHistoryEvent &, const ChangeHistoryEvent &) = default;
};

/** Names and states of the cards a page's events mention, keyed by record id as the server writes it. */
struct ChangeHistoryCards
{
    struct Card
    {
        /** "active", "trashed", "purged" or any other text. */
        QString state;
        std::optional<QString> name;
        std::optional<QString> breed;
        std::optional<QString> species;
        /** A visit's day as calendar-date text. */
        std::optional<QString> date;
        /** A tag's kind as its raw value. */
        std::optional<QString> kind;
        std::optional<bool> deleted;
        std::optional<QString> clientID;
        std::optional<QString> petID;

        friend bool operator==(const Card &, const Card &) = default;
    };

    QHash<QString, Card> clients;
    QHash<QString, Card> pets;
    QHash<QString, Card> visits;
    QHash<QString, Card> tags;

    friend bool operator==(const ChangeHistoryCards &, const ChangeHistoryCards &) = default;
};

/** Who made changes: a device of the salon or one of the server's services. */
struct ChangeHistoryDevice
{
    /** "device", "service", "cleanup" or any other text. */
    QString kind;
    std::optional<QString> label;
    std::optional<QString> platform;

    friend bool operator==(const ChangeHistoryDevice &, const ChangeHistoryDevice &) = default;
};

/** One page of the server's change history, newest events first. */
struct ChangeHistoryPage
{
    qint64 highWatermark = 0;
    bool hasMore = false;
    /** The cursor to ask for the next older page with. */
    std::optional<qint64> nextBefore;
    QList<ChangeHistoryEvent> events;
    ChangeHistoryCards cards;
    QHash<QString, ChangeHistoryDevice> devices;

    /**
     * Throws DecodingError for a missing required key, a value of the wrong type or an integer
     * that is not a whole number within 64 bits; the whole page fails. Unknown keys are ignored.
     */
    static ChangeHistoryPage decode(const QByteArray &utf8);

    friend bool operator==(const ChangeHistoryPage &, const ChangeHistoryPage &) = default;
};

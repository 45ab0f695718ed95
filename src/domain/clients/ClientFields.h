#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ClientDraft;

/** The cleaned client values the repository stores. */
struct ClientFields
{
    /** Trimmed at both ends. */
    QString displayName;
    std::optional<QString> city;
    std::optional<QString> note;

    static ClientFields fromDraft(const ClientDraft &draft);

    /** The stored fields a create reports as changed. */
    static const QStringList &allFieldNames();

    friend bool operator==(const ClientFields &, const ClientFields &) = default;
};

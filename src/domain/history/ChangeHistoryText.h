#pragma once

#include "base/json/JSONValue.h"
#include "domain/history/ChangeHistoryAction.h"

#include <QtCore/QString>

#include <optional>

/**
 * The German words of the change history: labels of payload keys, display values of JSON
 * values and entry titles. `type` is an entity kind's wire name or any other text, `field` a
 * payload key; kinds, keys and values compare exactly. Nothing here fails.
 */
class ChangeHistoryText
{
public:
    ChangeHistoryText() = delete;

    static QString fieldLabel(const QString &field, const QString &type);
    /** "leer" for an absent value or null, "keine" for an empty array, "(Angaben)" for an object. */
    static QString value(const std::optional<JSONValue> &value, const QString &field,
                         const QString &type);
    /** The kind's German name; a tag definition with a kind takes that kind's name. */
    static QString entityLabel(const QString &type, const std::optional<QString> &tagKind);
    /** "Tier geändert", "Kunde gelöscht (Papierkorb)", "Organisation zugeordnet", ... */
    static QString title(const QString &type, ChangeHistoryAction action,
                         const std::optional<QString> &rootType,
                         const std::optional<QString> &tagKind);

private:
    static QString integer(qint64 value, const QString &field);
    static QString token(const QString &text, const QString &field, const QString &type);
};

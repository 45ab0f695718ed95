#pragma once

#include "base/json/JSONValue.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListKind.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/** A named copy of one list's filter, kept per store. Names need not be unique. */
struct SavedListView
{
    QUuid id;
    /** Trimmed, never blank. */
    QString name;
    ListKind kind = ListKind::Clients;
    ListFilter filter;

    /** {"id", "name", "kind", "filter"}, all four required when read. */
    JSONValue toJson() const;
    /** Throws DecodingError. */
    static SavedListView fromJson(const JSONValue &value);

    friend bool operator==(const SavedListView &, const SavedListView &) = default;
};

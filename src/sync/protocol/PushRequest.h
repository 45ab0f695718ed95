#pragma once

#include "sync/protocol/PushOperation.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

/** One batch of pending mutations, in the order the ledger prepared them. */
struct PushRequest
{
    QList<PushOperation> operations;

    JsonObjectWriter toJson() const;
    QByteArray encoded() const;

    friend bool operator==(const PushRequest &, const PushRequest &) = default;
};

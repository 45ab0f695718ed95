#pragma once

#include "domain/ChangeHistoryCardLink.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** Turns server history events and this Mac's unconfirmed changes into history entries. */
class ChangeHistoryPresentation
{
public:
    ChangeHistoryPresentation() = delete;

    /** The card names of one local outbox row, as the store on this Mac knows them. */
    struct LocalNames
    {
        std::optional<QString> subject;
        QStringList related;
        std::optional<ChangeHistoryCardLink> link;

        friend bool operator==(const LocalNames &, const LocalNames &) = default;
    };
};

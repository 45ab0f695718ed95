#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagKind.h"

#include <QtCore/QString>

/** A new flag or group asked for from a card's or a list row's tag menu. */
struct QuickTagRequest
{
    TagKind kind;
    SectionOwner owner;
    /** Shown in the sheet's title; no part of the identity. */
    QString ownerName;

    /** "flag-client-<UUID>": one sheet per kind and card, whatever the card is called. */
    QString id() const;

    friend bool operator==(const QuickTagRequest &, const QuickTagRequest &) = default;
};

#pragma once

#include <QtCore/QString>

#include <optional>

struct PetFactRecord;

/** The comparable form of a fact: what decides which of several facts is current. */
struct PetFactOrderKey
{
    /** Upper-case UUID text with hyphens. */
    QString id;
    /** ISO day text; absent when the fact has no day. */
    std::optional<QString> observedOn;
    int sourceRank = 0;
    /** UTC creation time without fractional seconds, e.g. 2025-03-01T09:30:00Z. */
    QString createdAt;

    static PetFactOrderKey of(const PetFactRecord &fact);

    friend bool operator==(const PetFactOrderKey &, const PetFactOrderKey &) = default;
};

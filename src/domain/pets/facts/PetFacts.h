#pragma once

#include "domain/pets/facts/PetFactOrderKey.h"
#include "domain/pets/facts/PetFactRecord.h"

#include <QtCore/QList>

#include <optional>

/** Which of several facts of one kind is current, and the history order. */
class PetFacts
{
public:
    PetFacts() = delete;

    /** The most current active fact; proposed, rejected and withdrawn facts never count. */
    static std::optional<PetFactRecord> current(const QList<PetFactRecord> &facts);
    /** Most current first. */
    static QList<PetFactRecord> ordered(const QList<PetFactRecord> &facts);
    /**
     * Dated beats undated and the later day wins; then manual over booking over import;
     * then the later creation time; then the greater id. A strict total order for distinct ids.
     */
    static bool isMoreCurrent(const PetFactOrderKey &a, const PetFactOrderKey &b);
};

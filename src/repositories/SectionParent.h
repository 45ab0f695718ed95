#pragma once

#include "domain/sections/SectionOwner.h"

#include <QtCore/QList>

#include <variant>

class ClientMO;
class CustomSectionMO;
class PetMO;
class StoredObject;
class VisitMO;

/** The row of the card that custom sections and tags hang on, as fetched from the store. */
class SectionParent
{
public:
    using Row = std::variant<ClientMO *, PetMO *, VisitMO *>;

    /** The row must not be null. */
    explicit SectionParent(Row row) : m_row(row) {}

    const Row &row() const { return m_row; }
    StoredObject &object() const;
    SectionOwner::Kind kind() const;

    /** The sections linked to the row, in no defined order. */
    QList<CustomSectionMO *> sections() const;
    /** Links the section to the row through the relationship of the row's kind. */
    void attach(CustomSectionMO &section) const;

private:
    Row m_row;
};

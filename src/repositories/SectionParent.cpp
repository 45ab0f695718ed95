/*
 * Lets clients, pets and visits be handled alike as holders of custom sections, by dispatching on
 * the variant that keeps the row's pointer.
 */
#include "repositories/SectionParent.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"

using namespace Qt::StringLiterals;

StoredObject &SectionParent::object() const
{
    return *std::visit([](auto *row) -> StoredObject * { return row; }, m_row);
}

SectionOwner::Kind SectionParent::kind() const
{
    // Indexed by the variant's position, so the order must be that of the alternatives in Row:
    // index 1 is PetMO and gives Pet.
    static constexpr SectionOwner::Kind kinds[] = {SectionOwner::Kind::Client,
                                                   SectionOwner::Kind::Pet,
                                                   SectionOwner::Kind::Visit};
    return kinds[m_row.index()];
}

QList<CustomSectionMO *> SectionParent::sections() const
{
    return objectsOfClass<CustomSectionMO>(object().relatedObjects(u"customSections"));
}

void SectionParent::attach(CustomSectionMO &section) const
{
    std::visit(
        [&section](auto *row) {
            using Row = std::remove_pointer_t<decltype(row)>;
            // Chosen at compile time for each alternative. The final else stands for VisitMO, so a
            // new alternative in Row needs a branch of its own.
            if constexpr (std::is_same_v<Row, ClientMO>)
                section.setClient(row);
            else if constexpr (std::is_same_v<Row, PetMO>)
                section.setPet(row);
            else
                section.setVisit(row);
        },
        m_row);
}

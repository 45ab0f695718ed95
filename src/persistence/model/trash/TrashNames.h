#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class ClientMO;
class PetMO;
class VisitMO;

/** How the trash names a card from its row; a missing row or name reads "Ohne Namen". */
class TrashNames
{
public:
    TrashNames() = delete;

    static QString clientTitle(const ClientMO *client);
    /** The pet's own name as stored, or "Ohne Namen" when it is missing or blank. */
    static QString petName(const PetMO *pet);
    /** "Bello (Anna Muster)". */
    static QString petTitle(const PetMO *pet);
    /** "Besuch 03.02.2025 – Bello"; "ohne Datum" for a day that is not a valid ISO day. */
    static QString visitTitle(const VisitMO *visit);
    /** In the file browser's order: case ignored, digit runs by value ("Bello 2" before "Bello 10"). */
    static QStringList sortedPetNames(QStringList names);
};

#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <utility>

/** Stored names as the user sees them. */
class DisplayText
{
public:
    DisplayText() = delete;

    /** "Ohne Namen": what a blank name is shown as. */
    static QString unnamed();
    /** The name unchanged, or "Ohne Namen" when it is blank. */
    static QString clientName(const QString &name);
    /** The name unchanged, or "Ohne Namen" when it is absent or blank. */
    static QString petName(const std::optional<QString> &name);
    /** Name · breed (or the species when there is no breed): tells same-named pets apart. */
    static QString petIdentity(const std::optional<QString> &name,
                               const std::optional<QString> &breed, const PetSpecies &species);
    /** Species, and " · " with the sex unless that is unknown. */
    static QString petKind(const PetSpecies &species, const PetSex &sex);
    /**
     * The ids whose label looks like another entry's label once case and whitespace are
     * ignored; callers add a distinguishing hint to those entries only.
     */
    static QSet<QUuid> ambiguousIDs(const QList<std::pair<QUuid, QString>> &entries);

    /** "Nr. " and the first four characters of the id: tells look-alike entries apart. */
    static QString idReference(const QUuid &id);

    /** Joins the parts of a display text. */
    static constexpr QStringView separator = u" · ";
    /**
     * A text typed on several lines as one line: its lines trimmed, blank ones left out, joined
     * by the separator, so that "Baden" and "Schneiden" do not run into each other.
     */
    static QString oneLine(const QString &text);
};

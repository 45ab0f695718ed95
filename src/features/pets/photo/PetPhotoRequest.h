#pragma once

#include "features/pets/photo/PetPhotoSourceBox.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * A photo action asked for on a pet card or in the pet list. The host keeps at most one;
 * PetPhotoActions carries it out and clears it.
 */
class PetPhotoRequest
{
public:
    enum class Kind { ChooseFile, Remove, Edit };

    static PetPhotoRequest chooseFile(const QUuid &petID, const QString &name);
    static PetPhotoRequest remove(const QUuid &petID, const QString &name);
    /** Show the editor for a decoded pick. */
    static PetPhotoRequest edit(const QUuid &petID, const QString &name, PetPhotoSourceBox box);

    Kind kind() const { return m_kind; }
    const QUuid &petID() const { return m_petID; }
    /** The pet's display name, as titles show it. */
    const QString &name() const { return m_name; }
    /** Set for an edit only. */
    const std::optional<PetPhotoSourceBox> &box() const { return m_box; }

    /**
     * "file-", "remove-" or "edit-" with the upper-case pet id; an edit adds "-" and the box's
     * id, so every pick has an identity of its own.
     */
    QString id() const;

    friend bool operator==(const PetPhotoRequest &, const PetPhotoRequest &) = default;

private:
    PetPhotoRequest(Kind kind, const QUuid &petID, const QString &name,
                    std::optional<PetPhotoSourceBox> box = std::nullopt);

    Kind m_kind;
    QUuid m_petID;
    QString m_name;
    std::optional<PetPhotoSourceBox> m_box;
};

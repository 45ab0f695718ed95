#pragma once

#include <QtCore/QtGlobal>

/**
 * What the organisation reset takes away: before it, what it will remove; as its result,
 * what it removed.
 */
struct OrganisationResetPreview
{
    qint64 groups = 0;
    qint64 flags = 0;
    /** Colour markers that are not one of the standard colours. */
    qint64 legacyColors = 0;
    /** Tags on cards, standard colours included. */
    qint64 activeAssignments = 0;

    bool isEmpty() const
    {
        return groups == 0 && flags == 0 && legacyColors == 0 && activeAssignments == 0;
    }

    friend bool operator==(const OrganisationResetPreview &,
                           const OrganisationResetPreview &) = default;
};

#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * Records taken to belong to one owner. Shared between the planner's group list and the
 * candidate lists of its steps, so a change through one holder is seen by all.
 */
struct OwnerGroup
{
    /** "client:" and the anchored client's upper-case id, or "page:" and the first record's page id. */
    QString ref;
    std::optional<QUuid> anchorClientID;
    /** Record indexes into the planner's prepared records. */
    QList<int> members;
    std::optional<QString> deferReason;
};

#pragma once

#include <QtCore/QSet>
#include <QtCore/QStringList>

/**
 * Payload field names of the two tag kinds: those a create lists as changed, in payload order,
 * and those an update, local or from the server, may change.
 */
class TagFieldNames
{
public:
    TagFieldNames() = delete;

    static const QStringList &definitionAll();
    static const QStringList &assignmentAll();
    /** Kind, id and bookkeeping never change after the create. */
    static const QSet<QString> &definitionUpdatable();
    /** Definition and card make the assignment's id, so only these two change. */
    static const QSet<QString> &assignmentUpdatable();
};

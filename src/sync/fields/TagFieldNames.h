#pragma once

#include <QtCore/QStringList>

/** Payload field names that the creates of the two tag kinds list as changed, in payload order. */
class TagFieldNames
{
public:
    TagFieldNames() = delete;

    static const QStringList &definitionAll();
    static const QStringList &assignmentAll();
};

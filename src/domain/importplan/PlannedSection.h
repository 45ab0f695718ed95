#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

/** A remark section to create on a client card; its id is stable per source key. */
struct PlannedSection
{
    QUuid id;
    QUuid clientID;
    QString title;
    QString text;
    QString sourceKey;

    friend bool operator==(const PlannedSection &, const PlannedSection &) = default;
};

#pragma once

#include "domain/dataset/DatasetVisit.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <optional>

/** What a dataset's arrays changed against those of the dataset it follows. */
struct DatasetChanges
{
    /** A visit that came, went or changed. */
    struct Visit
    {
        std::optional<DatasetVisit> before;
        std::optional<DatasetVisit> after;
        /** `after` came behind every other visit. */
        bool appended = false;
    };

    /** The ids of the clients that came, went or changed; none when any may have. */
    std::optional<QSet<QUuid>> clientIDs = QSet<QUuid>();
    std::optional<QSet<QUuid>> petIDs = QSet<QUuid>();
    /** In the order they were made; none when any visit may have changed. */
    std::optional<QList<Visit>> visits = QList<Visit>();
};

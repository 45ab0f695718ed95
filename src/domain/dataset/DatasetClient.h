#pragma once

#include "domain/dataset/DatasetContact.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/** One client of the in-memory snapshot that lists and figures work on. */
struct DatasetClient
{
    QUuid id;
    /** As stored; empty when none is stored (no substitute text here). */
    QString displayName;
    std::optional<QString> city;
    /** Raw values of the contacts that have one, in contact order. */
    QStringList contactValues;
    /** Labels of the contacts that have one; need not line up with contactValues. */
    QStringList contactLabels;
    QDateTime createdAt;
    /** Pets the trash does not hide, in no defined order. */
    QList<QUuid> petIDs;
    QList<DatasetContact> contacts;

    friend bool operator==(const DatasetClient &, const DatasetClient &) = default;
};

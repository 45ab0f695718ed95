#pragma once

#include "repositories/RepositoryStore.h"

#include "domain/visits/VisitRecord.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

/**
 * Anna's dog Bello with one visit taken over from the old records (dated, with amount, tip,
 * duration and origin), saved in a store the visit form reads and writes.
 */
class VisitFormStore
{
public:
    explicit VisitFormStore(StoreEnvironment environment = StoreEnvironment::Development);

    /** 20:00 on 1 March 2026 in Berlin: the moment the forms are opened at. */
    static QDateTime openedAt();

    /** A further pet, saved at once. */
    QUuid addPet(const std::optional<QString> &name, const QString &owner = QStringLiteral("Bert"));
    /** Another writer (a sync pass) saves its change to the visit while a form is open. */
    void changeUnderneath(const std::function<void(VisitMO &)> &change);
    void trash(TrashRootType root, const QUuid &id);
    /** The row is gone without a trace, as after a final deletion elsewhere. */
    void erase(const QString &entity, const QUuid &id);
    /** The visit as stored, trash or not. */
    std::optional<VisitRecord> stored(const QUuid &visitID);
    qint64 visitRows() const;

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    QUuid bello;
    QUuid visit;
};

#pragma once

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <optional>

class PetPhotoService;
class SyncEngine;

/** What the photo store reads of the sync engine; a fake in tests. */
class PetPhotoEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isConfigured() const = 0;
    /** Known once a session with the server succeeded. */
    virtual std::optional<int> serverProtocolVersion() const = 0;
    virtual QSet<QString> serverFeatures() const = 0;
    /** Null while the server cannot be asked. */
    virtual std::shared_ptr<const PetPhotoService> photoClient() const = 0;

    /** The engine of an open store; follows its changes. */
    static std::unique_ptr<PetPhotoEngine> of(SyncEngine &engine);

Q_SIGNALS:
    /** Connection state or server features may have changed. */
    void changed();
};

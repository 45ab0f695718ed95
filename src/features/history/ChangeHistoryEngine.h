#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class ChangeHistoryPageSource;
class SyncEngine;

/** What the change history reads of the sync engine; a fake in tests. */
class ChangeHistoryEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** Known once a session with the server succeeded since the start. */
    virtual std::optional<int> serverProtocolVersion() const = 0;
    /** A session succeeded since the start, but the server's identity failed since. */
    virtual bool sessionLost() const = 0;
    /** This device at the server; the label may be present and empty. */
    virtual std::optional<QString> deviceID() const = 0;
    virtual std::optional<QString> deviceLabel() const = 0;
    /** Null while the server's history cannot be asked. */
    virtual std::shared_ptr<const ChangeHistoryPageSource> historyClient() const = 0;
    /** Runs a full, not quiet sync pass; `done` follows whatever its outcome. */
    virtual void runSync(std::function<void()> done) = 0;

    /** The engine of an open store; follows its changes. */
    static std::unique_ptr<ChangeHistoryEngine> of(SyncEngine &engine);

Q_SIGNALS:
    void changed();
};

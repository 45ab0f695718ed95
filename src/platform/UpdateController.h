#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QObject>

#include <optional>

/** The running update machinery: checks on request and on its own schedule. */
class UpdateController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** A check on the user's request; the machinery shows its own dialogue. */
    virtual void checkForUpdates() = 0;
    virtual bool automaticChecks() const = 0;
    /** The machinery may refuse; read automaticChecks() back. */
    virtual void setAutomaticChecks(bool on) = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual std::optional<QDateTime> lastCheck() const = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void lastCheckChanged();
};

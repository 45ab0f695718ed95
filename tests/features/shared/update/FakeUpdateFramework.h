/*
 * Stands in for the update machinery so that tests can set its state and read back what was asked
 * of it. The caller of start() owns the controller made there, while the framework keeps a plain
 * pointer for the test. That pointer and the driver are null until start() runs, and the
 * controller pointer is valid just as long as the caller keeps the controller.
 */
#pragma once

#include "platform/UpdateController.h"
#include "platform/UpdateFramework.h"

#include <QtCore/QByteArray>

/** The update machinery as tests drive it: checks counted, its setting kept or refused. */
class FakeController : public UpdateController
{
public:
    void checkForUpdates() override { ++checks; }
    bool automaticChecks() const override { return automatic; }
    void setAutomaticChecks(bool on) override
    {
        /* A refused change is dropped silently, so a caller learns of it by reading
           automaticChecks() again. */
        if (!refusesChanges)
            automatic = on;
    }
    bool canCheckForUpdates() const override { return canCheck; }
    std::optional<QDateTime> lastCheck() const override { return last; }

    void setCanCheck(bool value)
    {
        /* The value is stored before the signal, so a slot that asks canCheckForUpdates() reads
           the new state. */
        canCheck = value;
        Q_EMIT canCheckForUpdatesChanged();
    }
    void setLastCheck(std::optional<QDateTime> value)
    {
        last = value;
        Q_EMIT lastCheckChanged();
    }

    int checks = 0;
    bool automatic = true;
    bool refusesChanges = false;
    bool canCheck = true;
    std::optional<QDateTime> last;
};

/** A build with an update channel, set up unless told otherwise; the test keeps its controller. */
class FakeFramework : public UpdateFramework
{
public:
    explicit FakeFramework(UpdateChannel channel = UpdateChannel::Production, bool configured = true)
        : m_channel(channel), m_configured(configured)
    {
    }

    std::optional<UpdateChannel> channel() const override { return m_channel; }
    std::optional<QVariantMap> information() const override
    {
        using namespace Qt::StringLiterals;
        /* An unconfigured build differs in its feed address alone; key and versions stay the same. */
        return QVariantMap{
            {UpdateFramework::feedAddressKey, m_configured ? u"https://updates.tandor.de/appcast.xml"_s
                                                           : u"https://updates.invalid/appcast.xml"_s},
            {UpdateFramework::feedKeyKey, QString::fromLatin1(QByteArray(32, 'k').toBase64())},
            {UpdateFramework::shortVersionKey, u"2.0"_s},
            {UpdateFramework::buildVersionKey, u"200"_s}};
    }
    std::unique_ptr<UpdateController> start(UpdateUserDriver &userDriver) override
    {
        driver = &userDriver;
        auto made = std::make_unique<FakeController>();
        controller = made.get();
        return made;
    }

    UpdateUserDriver *driver = nullptr;
    FakeController *controller = nullptr;

private:
    UpdateChannel m_channel;
    bool m_configured;
};

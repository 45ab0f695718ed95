#pragma once

#include "features/history/ChangeHistoryEngine.h"
#include "engine/client/ChangeHistoryPageSource.h"
#include "engine/client/SyncCancelHandle.h"

#include <QtCore/QList>

/** Keeps every page request until the test answers it. */
class FakeHistoryPages : public ChangeHistoryPageSource
{
public:
    struct Request
    {
        std::optional<qint64> before;
        int limit = 0;
        std::function<void(Result)> done;
        std::shared_ptr<SyncCancelHandle> handle;
    };

    std::shared_ptr<SyncCancelHandle> page(std::optional<qint64> before, int limit,
                                           std::function<void(Result)> done) const override
    {
        auto handle = std::make_shared<SyncCancelHandle>();
        requests.append({before, limit, std::move(done), handle});
        return handle;
    }

    /** Answers the request, also one that was cancelled: a late answer. */
    void answer(qsizetype request, const Result &result) const { requests.at(request).done(result); }

    mutable QList<Request> requests;
};

/** An engine whose session, device and history client the test sets. */
class FakeHistoryEngine : public ChangeHistoryEngine
{
public:
    std::optional<int> serverProtocolVersion() const override { return protocol; }
    bool sessionLost() const override { return lost; }
    std::optional<QString> deviceID() const override { return device; }
    std::optional<QString> deviceLabel() const override { return label; }
    std::shared_ptr<const ChangeHistoryPageSource> historyClient() const override
    {
        return offersHistory ? pages : nullptr;
    }
    void runSync(std::function<void()> done) override
    {
        ++syncRuns;
        done();
    }

    std::optional<int> protocol = 5;
    bool lost = false;
    std::optional<QString> device = QStringLiteral("this-device");
    std::optional<QString> label = QStringLiteral("Empfang");
    bool offersHistory = true;
    std::shared_ptr<FakeHistoryPages> pages = std::make_shared<FakeHistoryPages>();
    int syncRuns = 0;
};

struct ChangeHistoryPage;

/**
 * A page of updates of one client with these cursors, each by `deviceID` (named `label` among
 * the page's devices), a cursor's hour after the test instant.
 */
ChangeHistoryPage historyTestPage(const QList<qint64> &cursors, std::optional<qint64> nextBefore, bool hasMore,
                                  const QString &deviceID = QStringLiteral("dev-a"),
                                  const QString &label = QStringLiteral("Kasse"));

/*
 * Adapts the sync engine to the small interface the change history reads. Calls are passed
 * straight through and the engine's change signal is forwarded, so no state is copied that could
 * go out of date. The engine is held weakly: once it is gone, the getters answer as if nothing
 * were known and runSync() finishes at once.
 */
#include "features/history/ChangeHistoryEngine.h"

#include "engine/SyncEngine.h"
#include "engine/client/ChangeHistoryPageSource.h"

#include <QtCore/QPointer>

namespace {

class ChangeHistorySyncEngine final : public ChangeHistoryEngine
{
public:
    explicit ChangeHistorySyncEngine(SyncEngine &engine) : m_engine(&engine)
    {
        // Signal to signal: listeners of the interface hear of changes without knowing the sync
        // engine.
        connect(&engine, &SyncEngine::changed, this, &ChangeHistoryEngine::changed);
    }

    std::optional<int> serverProtocolVersion() const override
    {
        return m_engine ? m_engine->serverProtocolVersion() : std::nullopt;
    }
    bool sessionLost() const override { return m_engine && m_engine->sessionLost(); }
    std::optional<QString> deviceID() const override
    {
        // Empty in three cases: the engine is gone, it has no identity yet, or the identity has no
        // device id.
        return m_engine && m_engine->identity() ? m_engine->identity()->deviceID : std::nullopt;
    }
    std::optional<QString> deviceLabel() const override
    {
        return m_engine && m_engine->identity() ? m_engine->identity()->deviceLabel : std::nullopt;
    }
    std::shared_ptr<const ChangeHistoryPageSource> historyClient() const override
    {
        return m_engine ? m_engine->changeHistoryClient() : nullptr;
    }
    void runSync(std::function<void()> done) override
    {
        if (!m_engine) {
            // With no engine left, done runs before runSync() returns, so a caller must be ready
            // for that. It must also be callable, as an empty std::function throws here.
            done();
            return;
        }
        // The phase the pass ended in is dropped; callers learn that it is over, not how it went.
        m_engine->run(false, false, [done = std::move(done)](const SyncPhase &) { done(); });
    }

private:
    QPointer<SyncEngine> m_engine;
};

} // namespace

std::unique_ptr<ChangeHistoryEngine> ChangeHistoryEngine::of(SyncEngine &engine)
{
    return std::make_unique<ChangeHistorySyncEngine>(engine);
}

#include "moc_ChangeHistoryEngine.cpp"

/*
 * Wraps a SyncEngine behind the PetPhotoEngine interface: queries go straight to the wrapped
 * engine, and its change signal is passed on as the adapter's own.
 */
#include "features/pets/photo/PetPhotoEngine.h"

#include "engine/SyncEngine.h"
#include "engine/client/PetPhotoService.h"

#include <QtCore/QPointer>

namespace {

class PetPhotoSyncEngine final : public PetPhotoEngine
{
public:
    explicit PetPhotoSyncEngine(SyncEngine &engine) : m_engine(&engine)
    {
        connect(&engine, &SyncEngine::changed, this, &PetPhotoEngine::changed);
    }

    bool isConfigured() const override { return m_engine && m_engine->isConfigured(); }
    std::optional<int> serverProtocolVersion() const override
    {
        return m_engine ? m_engine->serverProtocolVersion() : std::nullopt;
    }
    QSet<QString> serverFeatures() const override { return m_engine ? m_engine->serverFeatures() : QSet<QString>(); }
    std::shared_ptr<const PetPhotoService> photoClient() const override
    {
        return m_engine ? m_engine->photoClient() : nullptr;
    }

private:
    // Goes null when the engine is destroyed; the getters then answer unconfigured, no version, no
    // features and no client instead of reading a dead object.
    QPointer<SyncEngine> m_engine;
};

} // namespace

std::unique_ptr<PetPhotoEngine> PetPhotoEngine::of(SyncEngine &engine)
{
    return std::make_unique<PetPhotoSyncEngine>(engine);
}

#include "moc_PetPhotoEngine.cpp"

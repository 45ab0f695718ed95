// Temporary: replaced by the engine's own files.

#include "sync/engine/SyncEngine.h"

#include "sync/engine/tokens/DeviceTokenStore.h"
#include "sync/engine/transport/SyncTransport.h"

#include <stdexcept>

namespace {
// Lets the members with a result end without a return statement, because the compiler knows that
// control never comes back from here.
[[noreturn]] void engineNotBuilt() { throw std::logic_error("not built yet"); }
} // namespace

SyncEngine::SyncEngine(CRMRepository &repository, SyncEndpoint endpoint,
                       std::shared_ptr<SyncTransport> transport, DeviceTokenStore &tokens,
                       QString formatTag, QObject *parent)
    : QObject(parent), m_repository(repository), m_endpoint(std::move(endpoint)),
      m_transport(std::move(transport)), m_tokens(tokens), m_formatTag(std::move(formatTag))
{
    // The member initialisers have already run when this throws, so the language destroys those
    // members and then the QObject base; ~SyncEngine itself does not run.
    engineNotBuilt();
}
// Must not throw like the other members: a destructor is noexcept by default, and an exception
// leaving it would end the program.
SyncEngine::~SyncEngine() = default;
void SyncEngine::clearOfflinePrompt() { engineNotBuilt(); }
bool SyncEngine::isConfigured() const { engineNotBuilt(); }
std::optional<QStringList> SyncEngine::capabilityCoverage() const { engineNotBuilt(); }
void SyncEngine::refreshCounts() { engineNotBuilt(); }
void SyncEngine::configure(const QString &, ConfigureDone) { engineNotBuilt(); }
void SyncEngine::continueOffline() { engineNotBuilt(); }
void SyncEngine::invalidate() { engineNotBuilt(); }
void SyncEngine::run(bool, bool, PhaseDone) { engineNotBuilt(); }
void SyncEngine::scheduleAfterSave(bool) { engineNotBuilt(); }
qint64 SyncEngine::lastAssignedSequence() const { engineNotBuilt(); }

/*
 * Runs each keychain operation as one QtKeychain job. The public methods create the job for the
 * item's service, and a shared helper sets the account as its key, connects the answer and starts
 * it. When the job finishes, its error is translated into a KeychainError status and handed to the
 * caller's callback.
 */
#include "platform/keychain/SystemKeychain.h"

#include "platform/keychain/KeychainItem.h"

#include <qt6keychain/keychain.h>

namespace {

std::optional<KeychainError> systemKeychainError(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return std::nullopt;
    case QKeychain::EntryNotFound:
        return KeychainError::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainError::Status::Unavailable;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return KeychainError::Status::AccessDenied;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    // Reached by the last two cases and by a value the switch does not list.
    return KeychainError::Status::Failed;
}

// The job deletes itself after `finished`; the answer goes to `context`, so it is dropped with it.
template <typename JobType, typename Finished>
void systemKeychainStart(JobType *job, const KeychainItem &item, QObject *context,
                         Finished finished)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(item.account);
    // Connected before start() so that the end of the job cannot be missed. Destroying context
    // cuts only this connection: the job itself goes on, so a write may still take effect though
    // nobody hears of it.
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [finished = std::move(finished)](QKeychain::Job *done) {
                         // The signal passes the job connected here, so the cast back to JobType
                         // holds.
                         finished(static_cast<JobType *>(done));
                     });
    job->start();
}

} // namespace

void SystemKeychain::read(const KeychainItem &item, QObject *context, ReadDone done)
{
    systemKeychainStart(new QKeychain::ReadPasswordJob(item.service), item, context,
                        [done = std::move(done)](QKeychain::ReadPasswordJob *job) {
                            // The error decides, not the data: an empty secret read without an
                            // error is a success.
                            if (const auto error = systemKeychainError(job->error()))
                                done(*error);
                            else
                                done(job->binaryData());
                        });
}

void SystemKeychain::write(const KeychainItem &item, const QByteArray &secret, QObject *context,
                           Done done)
{
    auto *job = new QKeychain::WritePasswordJob(item.service);
    // Must come before the helper, which starts the job.
    job->setBinaryData(secret);
    systemKeychainStart(job, item, context,
                        [done = std::move(done)](QKeychain::WritePasswordJob *finished) {
                            done(systemKeychainError(finished->error()));
                        });
}

void SystemKeychain::remove(const KeychainItem &item, QObject *context, Done done)
{
    systemKeychainStart(new QKeychain::DeletePasswordJob(item.service), item, context,
                        [done = std::move(done)](QKeychain::DeletePasswordJob *job) {
                            done(systemKeychainError(job->error()));
                        });
}

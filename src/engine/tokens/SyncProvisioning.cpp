/*
 * Takes a device token from a file laid down for the selected store, hands it to the configure
 * callback and then removes the file. SyncProvisioning::consume drives this: it reads and checks
 * the file, compares the token's digest with the one last taken over, and configures only a new
 * token. The digest is stored before the file is removed, so a file that stays behind is not
 * applied twice. One takeover runs at a time, tracked by m_running.
 */
#include "engine/tokens/SyncProvisioning.h"

#include "base/app/Logging.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/store/StoreError.h"
#include "persistence/stores/StoreLocator.h"
#include "platform/UserDefaults.h"
#include "engine/tokens/DeviceToken.h"
#include "engine/tokens/DeviceTokenError.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QPointer>

#include <cerrno>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Why no bytes were returned. The problem text is empty when there simply was no file.
struct ProvisioningRefusal
{
    SyncProvisioning::Status status;
    QString problem;
};

ProvisioningRefusal provisioningRefused(const char16_t *text, const QString &fileName)
{
    return {SyncProvisioning::Status::Refused, QString::fromUtf16(text).arg(fileName)};
}

// Closes the descriptor on every way out of provisioningRead. A negative value from a failed open
// is allowed and left alone; copying is forbidden because two owners would close the same
// descriptor.
class ProvisioningFd
{
public:
    explicit ProvisioningFd(int fd) : m_fd(fd) {}
    ~ProvisioningFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ProvisioningFd(const ProvisioningFd &) = delete;
    ProvisioningFd &operator=(const ProvisioningFd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The file's bytes when it is safe to take; checked on the link itself and again on what was
// opened, so a file swapped in between is not read.
std::variant<QByteArray, ProvisioningRefusal> provisioningRead(const QString &path,
                                                               const QString &fileName)
{
    const QByteArray native = QFile::encodeName(path);
    const auto unreadable = [&] {
        return provisioningRefused(u"Die Datei „%1“ konnte nicht gelesen werden.", fileName);
    };
    const auto notRegular = [&] {
        return provisioningRefused(u"Die Datei „%1“ ist keine gewöhnliche Datei (etwa ein Verweis) "
                                   u"und wurde nicht übernommen.",
                                   fileName);
    };
    const auto tooLarge = [&] {
        return provisioningRefused(
            u"Die Datei „%1“ ist zu groß für einen Gerätezugang und wurde nicht übernommen.",
            fileName);
    };

    struct stat link {};
    // lstat looks at the link itself, where stat would follow it and report on its target.
    if (::lstat(native.constData(), &link) != 0) {
        // No file is the normal case, so it is no refusal and carries no text.
        if (errno == ENOENT)
            return ProvisioningRefusal{SyncProvisioning::Status::NotProvisioned, {}};
        return unreadable();
    }
    if (!S_ISREG(link.st_mode))
        return notRegular();
    // Mode 0620 is refused here for the group's write bit, and so is a file of another owner, who
    // could change it whatever the bits say. Mode 0640 gets past this and is stopped by the read
    // check below.
    if ((link.st_mode & (S_IWGRP | S_IWOTH)) != 0 || link.st_uid != ::geteuid()) {
        return provisioningRefused(u"Die Datei „%1“ darf auch von anderen Benutzern geändert "
                                   u"werden und wurde deshalb nicht übernommen.",
                                   fileName);
    }
    // A token others could read may already be copied; it is not ours alone any more.
    if ((link.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        return provisioningRefused(u"Die Datei „%1“ darf auch von anderen Benutzern gelesen "
                                   u"werden und wurde deshalb nicht übernommen. Bitte nur für "
                                   u"den eigenen Benutzer freigeben (chmod 600).",
                                   fileName);
    }
    if (link.st_size > SyncProvisioning::maxFileSize)
        return tooLarge();

    // O_NOFOLLOW makes a link put in place since lstat fail with ELOOP, and O_NONBLOCK keeps open
    // from waiting if a pipe now stands there. O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    const ProvisioningFd fd(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ELOOP ? notRegular() : unreadable();
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        return unreadable();
    // Device and inode together identify a file, so a difference means that the checks above were
    // made on another one.
    if (opened.st_dev != link.st_dev || opened.st_ino != link.st_ino)
        return notRegular();

    QByteArray bytes;
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return unreadable();
        if (got == 0)
            break;
        bytes.append(buffer, got);
        // The file may have grown since its size was checked, so the limit is applied again after
        // each block. At most one buffer beyond it is ever collected; exactly maxFileSize bytes
        // still pass.
        if (bytes.size() > SyncProvisioning::maxFileSize)
            return tooLarge();
    }
    return bytes;
}

// Lets the settings recognise a token without holding it.
QByteArray provisioningDigest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool provisioningUnlink(const QString &path)
{
    // A file that is already gone counts as deleted, since the aim is reached.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

bool provisioningRename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

SyncProvisioning::SyncProvisioning(UserDefaults &defaults, Configure configure, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_configure(std::move(configure))
    , m_removeFile(provisioningUnlink)
    , m_renameFile(provisioningRename)
{
}

SyncProvisioning::~SyncProvisioning() = default;

// Flavors other than Production use the sync test area. None is returned when the locator throws a
// StoreError.
std::optional<QString> SyncProvisioning::folder(AppFlavor flavor)
{
    try {
        const QString area = flavor == AppFlavor::Production ? StoreLocator::productionFolderPath()
                                                             : StoreLocator::syncTestFolderPath();
        return area + u'/' + folderName;
    } catch (const StoreError &) {
        return std::nullopt;
    }
}

// Returns an empty name for selections that take no token from a file; consume then stops before
// it touches the folder.
QString SyncProvisioning::fileName(StoreSelection selection)
{
    switch (selection.value()) {
    case StoreSelection::Production:
        return u"Geraet.token"_s;
    case StoreSelection::SyncTestA:
        return u"Profil-A.token"_s;
    case StoreSelection::SyncTestB:
        return u"Profil-B.token"_s;
    case StoreSelection::Development:
    case StoreSelection::ImportReview:
        break;
    }
    return {};
}

// Early answers are queued through answerLater. Once m_configure has been called, done runs when
// that answers, and not at all if this object has gone by then.
void SyncProvisioning::consume(StoreSelection selection, const QString &folder,
                               std::function<void(Outcome)> done)
{
    // Refused before the file is read, so it stays in place for a later call.
    if (m_running)
        return answerLater(std::move(done), {Status::Busy, {}});
    const QString name = fileName(selection);
    if (name.isEmpty())
        return answerLater(std::move(done), {});

    const QString path = folder + u'/' + name;
    const auto read = provisioningRead(path, name);
    if (const auto *refusal = std::get_if<ProvisioningRefusal>(&read)) {
        if (refusal->status == Status::Refused)
            qCWarning(lcSync) << "provisioning file refused:" << name;
        return answerLater(std::move(done), {refusal->status, refusal->problem});
    }
    const auto token = DeviceToken::normalized(QString::fromUtf8(std::get<QByteArray>(read)));
    if (!token) {
        qCWarning(lcSync) << "provisioning file holds no well-formed token:" << name;
        return answerLater(std::move(done), {Status::Refused,
                                             DeviceTokenError::malformedToken().errorDescription()});
    }

    // A file that could not be deleted would otherwise overwrite whatever token came after it.
    const QByteArray digest = provisioningDigest(*token);
    // The digest is kept per selection and taken from the normalized token, so a changed line
    // break at the end of the file still counts as the same token. Only the removal is tried
    // again.
    if (m_defaults.data(UserDefaults::provisionedTokenDigest, selection.rawValue()) == digest)
        return answerLater(std::move(done),
                           {Status::AlreadyTakenOver, removeProblem(path, name, false)});

    // Set before the call, because a callback that answers at once resets it. Set afterwards, it
    // would stay true and every later call would end as Busy.
    m_running = true;
    m_configure(*token, [this, guard = QPointer(this), selection, path, name, digest,
                         done = std::move(done)](std::exception_ptr error) {
        // The keychain may answer after the window that asked has gone.
        if (!guard)
            return;
        // Reset before done is called, so done may start another takeover.
        m_running = false;
        if (error) {
            // Neither the digest nor the file is touched, so the next call tries the same token
            // again.
            done({Status::NotConfigured, UserFacingMessage::text(error)});
            return;
        }
        // Stored before the removal: if the program ends between the two, the next run finds the
        // digest and only clears the file away.
        m_defaults.setData(UserDefaults::provisionedTokenDigest, selection.rawValue(), digest);
        if (!m_defaults.sync())
            qCWarning(lcSync) << "provisioned token digest could not be saved";
        // A file that cannot be removed adds a text but does not change the status, as the token
        // is already in use.
        done({Status::TakenOver, removeProblem(path, name, true)});
    });
}

// With this object as context, Qt drops the queued call if the object is destroyed first.
void SyncProvisioning::answerLater(std::function<void(Outcome)> done, Outcome outcome)
{
    QMetaObject::invokeMethod(
        this, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
        Qt::QueuedConnection);
}

// Returns an empty text when the file is gone, and otherwise what the user should be told. It
// tries deleting, then renaming; applied only chooses the wording when both have failed.
QString SyncProvisioning::removeProblem(const QString &path, const QString &fileName,
                                        bool applied) const
{
    if (m_removeFile(path))
        return {};
    qCWarning(lcSync) << "provisioning file could not be deleted:" << fileName;
    // Renamed aside it is not looked at again; its digest keeps it from being applied anyway.
    const QString asideName = fileName + takenOverSuffix;
    if (m_renameFile(path, QString(path + takenOverSuffix))) {
        return u"Der Gerätezugang wurde übernommen, aber die Datei „%1“ konnte nicht gelöscht "
               u"werden; sie heißt jetzt „%2“. Bitte löschen Sie sie von Hand."_s
            .arg(fileName, asideName);
    }
    qCWarning(lcSync) << "provisioning file could not be renamed aside:" << fileName;
    if (applied) {
        return u"Der Gerätezugang wurde übernommen, aber die Datei „%1“ konnte nicht gelöscht "
               u"werden. Bitte löschen Sie sie von Hand."_s.arg(fileName);
    }
    return u"Die Datei „%1“ enthält einen bereits übernommenen Gerätezugang und wird nicht erneut "
           u"angewendet, konnte aber nicht gelöscht werden. Bitte löschen Sie sie von Hand."_s
        .arg(fileName);
}

#include "moc_SyncProvisioning.cpp"

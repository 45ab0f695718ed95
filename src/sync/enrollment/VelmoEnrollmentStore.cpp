/*
 * Keeps a store's pairing data in a small JSON file beside it. Loading derives the file path from
 * the store path, then reads, decodes and checks the content; each of these stages can end in no
 * enrollment. Saving goes the other way through a temporary file in the same folder, which is
 * written and flushed before it is renamed over the target. Saving does not run the checks of
 * loading, so an enrollment that fails them can be written but does not come back.
 */
#include "sync/enrollment/VelmoEnrollmentStore.h"

#include "base/app/Logging.h"
#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "sync/enrollment/EnrollmentFileError.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/enrollment/VelmoEnrollmentError.h"
#include "sync/enrollment/VelmoInvitation.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The file holds a few short texts; anything larger is not ours.
constexpr qint64 enrollmentFileMaxSize = 64 * 1024;

// Why a file does not count as an enrollment; logged without any of its content.
const char *enrollmentRefusal(const VelmoEnrollment &enrollment, StoreEnvironment storeEnvironment)
{
    // The first check that fails names the reason, and a null result means the enrollment is
    // accepted.
    if (!VelmoInvitation::isValidBaseURL(enrollment.apiBaseURL))
        return "bad server address";
    const std::optional<QByteArray> key = SigningPublicKey::decode(enrollment.signingKey);
    if (!key)
        return "bad signing key";
    // Recomputed from the decoded key rather than taken from the file, so a change to only one of
    // the two values is noticed.
    if (SigningPublicKey::fingerprint(*key) != enrollment.signingKeyFingerprint)
        return "fingerprint does not match the key";
    if (!VelmoEnrollment::isValidAnchorList(enrollment.tlsAnchorSHA256))
        return "bad trust anchor";
    // VelmoInvitation::parse returns its enrollment without a device id; saved in that state, it
    // is refused here.
    if (!enrollment.deviceID)
        return "pairing unfinished";
    if (!enrollment.belongsTo(storeEnvironment))
        return "other environment";
    return nullptr;
}

// Removes the temporary file unless it was moved into place.
class EnrollmentTemporaryFile
{
public:
    explicit EnrollmentTemporaryFile(const QString &target)
        : m_path(QFile::encodeName(target) + ".XXXXXX")
    {
        // mkstemp overwrites the X's in m_path with the name it chose, so the path is only usable
        // after this call. The file lies in the target's folder because rename cannot cross file
        // systems.
        m_fd = ::mkstemp(m_path.data());
        // A throwing constructor runs no destructor, which is fine here as there is no file to
        // remove yet.
        if (m_fd < 0)
            throw EnrollmentFileError(errno, u"cannot create the temporary file"_s);
    }
    ~EnrollmentTemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_placed)
            ::unlink(m_path.constData());
    }
    EnrollmentTemporaryFile(const EnrollmentTemporaryFile &) = delete;
    EnrollmentTemporaryFile &operator=(const EnrollmentTemporaryFile &) = delete;

    // Works once per object, since it gives up the descriptor at the end; moveTo belongs after it.
    void write(const QByteArray &bytes)
    {
        // Nobody else may read the server's trust settings, not even for a moment.
        if (::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0)
            throw EnrollmentFileError(errno, u"cannot restrict the permissions"_s);
        qsizetype written = 0;
        // One call may take fewer bytes than offered. With 1000 bytes and a first step of 600, the
        // next call offers 400 from offset 600; an interrupted call is repeated without moving the
        // offset.
        while (written < bytes.size()) {
            const ssize_t step = ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
                throw EnrollmentFileError(errno, u"cannot write the temporary file"_s);
            written += step;
        }
        // Flushed before the rename, or a crash could leave the final name on a file whose content
        // never reached the disk.
        if (::fsync(m_fd) != 0)
            throw EnrollmentFileError(errno, u"cannot flush the temporary file"_s);
        // Taken out of the member first, so the destructor does not close the same number again,
        // even when this close fails.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            throw EnrollmentFileError(errno, u"cannot close the temporary file"_s);
    }

    void moveTo(const QString &target)
    {
        // Replaces an existing target in one step, so a reader finds either the old file or the
        // new one. On failure m_placed stays false and the destructor removes the temporary file.
        if (::rename(m_path.constData(), QFile::encodeName(target).constData()) != 0)
            throw EnrollmentFileError(errno, u"cannot move the file into place"_s);
        m_placed = true;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_placed = false;
};

// Makes the rename survive a crash; the file is in place either way, so a failure is not reported.
void enrollmentSyncFolder(const QString &folder)
{
    // The new name is an entry of the folder, so the folder itself has to be flushed as well as
    // the file.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString VelmoEnrollmentStore::url(const QString &storeFilePath)
{
    if (storeFilePath.isEmpty())
        return {};
    const QFileInfo store(storeFilePath);
    // The suffix follows the full file name, extension included, so two stores that differ only in
    // extension get separate files.
    return store.absoluteDir().filePath(store.fileName() + u".velmo-enrollment.json"_s);
}

std::optional<VelmoEnrollment> VelmoEnrollmentStore::load(const QString &storeFilePath,
                                                          StoreEnvironment storeEnvironment)
{
    const QString path = url(storeFilePath);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Checked before reading, so an oversized file is not pulled into memory; exactly 65536 bytes
    // still pass.
    if (file.size() > enrollmentFileMaxSize) {
        qCWarning(lcSync, "Enrollment file ignored: too large");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();

    std::optional<VelmoEnrollment> enrollment;
    try {
        enrollment = VelmoEnrollment::fromJson(JsonObjectReader::parse(bytes));
    } catch (const DecodingError &) {
        qCWarning(lcSync, "Enrollment file ignored: cannot be decoded");
        return std::nullopt;
    }
    if (const char *refusal = enrollmentRefusal(*enrollment, storeEnvironment)) {
        qCWarning(lcSync, "Enrollment file ignored: %s", refusal);
        return std::nullopt;
    }
    return enrollment;
}

void VelmoEnrollmentStore::save(const VelmoEnrollment &enrollment, const QString &storeFilePath)
{
    const QString path = url(storeFilePath);
    if (path.isEmpty())
        throw VelmoEnrollmentError(VelmoEnrollmentError::Kind::ClaimMismatch);
    // Encoded before the temporary file exists, so a failure here touches nothing on disk.
    const QByteArray bytes = enrollment.toJson().toJson();

    // If a later step throws before the rename, this object's destructor deletes the temporary
    // file and the earlier enrollment stays.
    EnrollmentTemporaryFile temporary(path);
    temporary.write(bytes);
    temporary.moveTo(path);
    enrollmentSyncFolder(QFileInfo(path).absolutePath());
}

/*
 * Saves enrollments to a JSON file beside the store and loads them back, checking the file's name,
 * mode, content and leftovers. The tests start from one complete enrollment and either save it
 * through the store class or write changed bytes directly, to see which files load refuses.
 * Loading answers a bad or unfinished file with nullopt, whereas a failed save throws. Each test
 * works in a temporary folder of its own.
 */
#include "base/error/EncodingError.h"
#include "base/json/JsonReader.h"
#include "support/TestSupport.h"
#include "sync/SamplePayloads.h"
#include "sync/enrollment/EnrollmentFileError.h"
#include "sync/enrollment/InvitationSamples.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/enrollment/VelmoEnrollmentError.h"
#include "sync/enrollment/VelmoEnrollmentStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Complete and valid for a production store, so a test that changes one member knows what caused
// the result. Key and fingerprint come from the same bytes and have to be changed together to stay
// consistent.
VelmoEnrollment pairedEnrollment()
{
    return {
        .apiBaseURL = u"https://salon.example.de/api/v1/"_s,
        .environment = u"production"_s,
        .installationID = u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c"_s,
        .organisationID = u"11111111-2222-4333-8444-555555555555"_s,
        .datasetID = u"a1b2c3d4-e5f6-4789-9abc-def012345678"_s,
        .signingKey = invitation::keyText(),
        .signingKeyFingerprint = invitation::fingerprintOf(invitation::keyBytes()),
        .tlsAnchorSHA256 = {invitation::anchor, QString(64, u'0')},
        .salonName = u"Salon Pfötchen"_s,
        .deviceLabel = u"Empfang"_s,
        .deviceID = u"dev-42"_s,
        .pairedAt = invitation::now,
    };
}

// The mask drops the file type and keeps the permission bits. A failed stat gives 0, which cannot
// be mistaken for the expected 0600.
mode_t enrollmentFileMode(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// Holds only paths in a temporary folder. The store file itself is never created, since the
// enrollment code needs just its name.
class EnrollmentFile : public testing::Test
{
protected:
    QString storePath() const { return m_folder.filePath(u"Salon.store"_s); }
    QString filePath() const { return m_folder.filePath(u"Salon.store.velmo-enrollment.json"_s); }

    // The file is closed when the helper returns, so the bytes are on disk before a load. A failed
    // open ends only this helper; the calling test records the failure and goes on.
    void writeFile(const QByteArray &bytes) const
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_folder;
};

TEST_F(EnrollmentFile, LivesBesideTheStoreWithTheStoreFileNameKept)
{
    // The suffix goes behind the full name, so Salon.store keeps its extension. An empty path,
    // which stands for a store in memory, yields an empty result.
    EXPECT_EQ(VelmoEnrollmentStore::url(storePath()), filePath());
    EXPECT_EQ(VelmoEnrollmentStore::url({}), QString());
}

TEST_F(EnrollmentFile, RoundTripsEveryFieldReadableByTheOwnerOnly)
{
    // An earlier file open to everybody is replaced, not rewritten in place.
    writeFile("{}");
    // Mode 0604 before the save and 0600 after it: writing into the existing file would have kept
    // the read permission for others.
    QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    VelmoEnrollmentStore::save(pairedEnrollment(), storePath());
    EXPECT_EQ(VelmoEnrollmentStore::load(storePath(), StoreEnvironment::Production), pairedEnrollment());
    EXPECT_EQ(enrollmentFileMode(filePath()), mode_t(0600));
    // The list names exactly one file, so the temporary file used for the save is gone as well.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{u"Salon.store.velmo-enrollment.json"_s});
}

TEST_F(EnrollmentFile, WritesSortedKeysAndLeavesOutWhatPairingHasNotSet)
{
    // Clears the three members that may be empty: the anchors as an empty list, device ID and
    // pairing time as unset optionals.
    VelmoEnrollment unfinished = pairedEnrollment();
    unfinished.tlsAnchorSHA256.clear();
    unfinished.deviceID.reset();
    unfinished.pairedAt.reset();
    VelmoEnrollmentStore::save(unfinished, storePath());
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Keys are sorted and the output is compact. Slashes are written as \/ and the raw literal
    // takes those backslashes as they are, so the comparison is byte for byte.
    EXPECT_TRUE(text.startsWith(R"({"apiBaseURL":"https:\/\/salon.example.de\/api\/v1\/","datasetID":)")) << text.constData();
    EXPECT_FALSE(text.contains("deviceID"));
    EXPECT_FALSE(text.contains("pairedAt"));
    // Without a device id the pairing counts as unfinished.
    EXPECT_EQ(VelmoEnrollmentStore::load(storePath(), StoreEnvironment::Production), std::nullopt);
}

TEST_F(EnrollmentFile, InMemoryStoreHasNone)
{
    // Without a path there is no place for the file: loading finds nothing, but saving has to fail
    // loudly, or the pairing would be lost unnoticed.
    EXPECT_EQ(VelmoEnrollmentStore::load({}, StoreEnvironment::Production), std::nullopt);
    const auto error = thrownBy<VelmoEnrollmentError>([] { VelmoEnrollmentStore::save(pairedEnrollment(), {}); });
    EXPECT_EQ(error, VelmoEnrollmentError(VelmoEnrollmentError::Kind::ClaimMismatch));
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

TEST_F(EnrollmentFile, FailedWriteLeavesNothingBehind)
{
    // The folder gone is never created, so the write fails with ENOENT, and the error must carry
    // that errno on.
    const QString missingFolder = m_folder.filePath(u"gone/Salon.store"_s);
    const auto missing = thrownBy<EnrollmentFileError>([&] { VelmoEnrollmentStore::save(pairedEnrollment(), missingFolder); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->posixErrno(), ENOENT);
    EXPECT_TRUE(missing->germanDescription());

    // A folder in the file's place cannot be replaced; the temporary file goes again.
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(u"Salon.store.velmo-enrollment.json/x"_s));
    EXPECT_TRUE(thrownBy<EnrollmentFileError>([&] { VelmoEnrollmentStore::save(pairedEnrollment(), storePath()); }));
    // The filter lists files only and passes over the folder in the way, so an empty list means
    // that no temporary file remained.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList());

    VelmoEnrollment invalidDate = pairedEnrollment();
    // An optional holding an invalid date differs from an unset one: the unset time is left out of
    // the file, the invalid one has no text form and ends in an EncodingError.
    invalidDate.pairedAt = QDateTime();
    EXPECT_TRUE(thrownBy<EncodingError>([&] { VelmoEnrollmentStore::save(invalidDate, m_folder.filePath(u"Other.store"_s)); }));
}

// One change to a valid enrollment file and whether the result still loads.
struct EnrollmentFileRow
{
    const char *name;
    const char *key;
    // A value replaces the member or adds it if the key is new, as with note; nullopt removes it.
    std::optional<JSONValue> replacement;
    // A test enrollment loads in the SyncTest store but not in the Production or Development one,
    // and a production enrollment does not load in SyncTest.
    StoreEnvironment storeEnvironment;
    bool loads;
};

class EnrollmentFileContent : public EnrollmentFile, public testing::WithParamInterface<EnrollmentFileRow>
{
};

// Optional and wrong are different things here: a missing pairing time still loads, while one with
// a fraction such as 09:30:00.250Z rejects the whole file.
TEST_P(EnrollmentFileContent, LoadsOnlyAFinishedEnrollmentOfTheStoresEnvironment)
{
    const EnrollmentFileRow &row = GetParam();
    // Written directly instead of through save, so the file can hold members of the wrong type or
    // with broken values.
    writeFile(sample::withMember(pairedEnrollment().toJson().toValue(), QString::fromLatin1(row.key), row.replacement).encoded());
    EXPECT_EQ(VelmoEnrollmentStore::load(storePath(), row.storeEnvironment).has_value(), row.loads);
}

JSONValue enrollmentText(const QString &text)
{
    return JSONValue::fromString(text);
}

constexpr StoreEnvironment enrollmentProductionStore = StoreEnvironment::Production;

// clang-format off
const EnrollmentFileRow enrollmentFileRows[] = {
    {"complete", "apiBaseURL", enrollmentText(u"https://salon.example.de/api/v1/"_s), enrollmentProductionStore, true},
    {"withoutPairingTime", "pairedAt", std::nullopt, enrollmentProductionStore, true},
    {"unknownKey", "note", enrollmentText(u"x"_s), enrollmentProductionStore, true},
    {"withoutDeviceId", "deviceID", std::nullopt, enrollmentProductionStore, false},
    {"withoutSalonName", "salonName", std::nullopt, enrollmentProductionStore, false},
    {"anchorsAsText", "tlsAnchorSHA256", enrollmentText(invitation::anchor), enrollmentProductionStore, false},
    {"deviceIdANumber", "deviceID", JSONValue::fromInt(42), enrollmentProductionStore, false},
    {"pairingTimeWithFraction", "pairedAt", enrollmentText(u"2026-03-01T09:30:00.250Z"_s), enrollmentProductionStore, false},
    {"hostInUpperCase", "apiBaseURL", enrollmentText(u"https://Salon.example.de/api/v1/"_s), enrollmentProductionStore, false},
    {"otherPath", "apiBaseURL", enrollmentText(u"https://salon.example.de/v1/"_s), enrollmentProductionStore, false},
    {"addressWithQuery", "apiBaseURL", enrollmentText(u"https://salon.example.de/api/v1/?a=1"_s), enrollmentProductionStore, false},
    {"addressWithFragment", "apiBaseURL", enrollmentText(u"https://salon.example.de/api/v1/#x"_s), enrollmentProductionStore, false},
    {"keyOf31Bytes", "signingKey", enrollmentText(invitation::keyText(31)), enrollmentProductionStore, false},
    {"keyOf33Bytes", "signingKey", enrollmentText(invitation::keyText(33)), enrollmentProductionStore, false},
    {"fingerprintOfOtherKey", "signingKeyFingerprint", enrollmentText(invitation::fingerprintOf(invitation::keyBytes(31))), enrollmentProductionStore, false},
    {"fingerprintInUpperCase", "signingKeyFingerprint", enrollmentText(invitation::fingerprintOf(invitation::keyBytes()).toUpper()), enrollmentProductionStore, false},
    {"anchorInUpperCase", "tlsAnchorSHA256", JsonReader::parse(QByteArray("[\"") + QByteArray(64, 'A') + "\"]"), enrollmentProductionStore, false},
    {"anchorTooShort", "tlsAnchorSHA256", JsonReader::parse(R"(["abc"])"), enrollmentProductionStore, false},
    {"testEnrollmentInProductionStore", "environment", enrollmentText(u"test"_s), enrollmentProductionStore, false},
    {"testEnrollmentInSyncTestStore", "environment", enrollmentText(u"test"_s), StoreEnvironment::SyncTest, true},
    {"productionEnrollmentInSyncTestStore", "environment", enrollmentText(u"production"_s), StoreEnvironment::SyncTest, false},
    {"testEnrollmentInDevelopmentStore", "environment", enrollmentText(u"test"_s), StoreEnvironment::Development, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, EnrollmentFileContent, testing::ValuesIn(enrollmentFileRows), sample::RowName());

TEST_F(EnrollmentFile, DamagedFilesLoadAsNone)
{
    // Text that is no JSON, JSON that is no object, an object without its closing brace, and 71680
    // blanks. None of them may throw; each has to load as nullopt.
    for (const QByteArray &bytes : {QByteArray("not json"), QByteArray("[]"), pairedEnrollment().toJson().toJson().chopped(1),
                                    QByteArray(70 * 1024, ' ')}) {
        // The helper truncates, so nothing of a longer earlier sample stays behind the new bytes.
        writeFile(bytes);
        EXPECT_EQ(VelmoEnrollmentStore::load(storePath(), enrollmentProductionStore), std::nullopt) << bytes.left(20).constData();
    }
}

TEST(VelmoEnrollment, DerivedTexts)
{
    // The base path is what stands before /api/v1/: nothing in the first address, /crm in the
    // second. The third lacks the closing bracket of its IPv6 host and gives an empty path instead
    // of an error.
    VelmoEnrollment enrollment = pairedEnrollment();
    EXPECT_EQ(enrollment.basePath(), QString());
    enrollment.apiBaseURL = u"https://salon.example.de/crm/api/v1/"_s;
    EXPECT_EQ(enrollment.basePath(), u"/crm"_s);
    enrollment.apiBaseURL = u"https://[::1/crm/api/v1/"_s;
    EXPECT_EQ(enrollment.basePath(), QString());

    // At most the first 16 characters are shown, in groups of four: the 64 digits of the hash
    // become four groups. Shorter texts end where they end, so 012345 becomes 0123 45 without a
    // trailing blank.
    const std::pair<QString, QString> fingerprints[] = {
        {invitation::fingerprintOf("x"), u"2d71 1642 b726 b044"_s},
        {u"0123456789abcdef"_s, u"0123 4567 89ab cdef"_s},
        {u"01234567"_s, u"0123 4567"_s},
        {u"012345"_s, u"0123 45"_s},
        {QString(), QString()},
    };
    for (const auto &[fingerprint, shown] : fingerprints) {
        enrollment.signingKeyFingerprint = fingerprint;
        EXPECT_EQ(enrollment.fingerprintShort(), shown) << fingerprint.toStdString();
    }
}

} // namespace

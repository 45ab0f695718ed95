/*
 * Checks how a token file placed in a folder is taken over into the device token store and then
 * cleared away. consume() looks for the file of the chosen store selection, checks it, hands the
 * token to the configure callback and afterwards deletes the file or, failing that, renames it.
 * The fixture replaces deletion and renaming with switchable versions and counts the callback's
 * calls. A token that was taken over once must not be applied again from a leftover file, as a
 * newer one may have been stored since.
 */
#include "engine/tokens/SyncProvisioning.h"

#include "platform/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "engine/tokens/DeviceTokenStore.h"

#include "support/AwaitAnswer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid provisioningStoreID = QUuid(u"6f1c2a9e-3b4d-4e5f-8a7b-1c2d3e4f5a6b"_s);
const QString provisioningTokenA = u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s;
const QString provisioningTokenB = u"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"_s;
const QString provisioningTokenC = u"CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"_s;

// The assertions end this helper but not the calling test, which goes on and fails at its own
// checks.
void provisioningWrite(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    // The mode is set explicitly because the one given at creation depends on the process's umask.
    // The permission rows need exact bits, such as 0620 for a file its group may write.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class SyncProvisioningTest : public testing::Test
{
protected:
    SyncProvisioningTest()
    {
        // The flags are read at each call, so a test can let deletion fail in one run and succeed
        // in the next. When the flag is set, the file is not touched at all.
        provisioning.setRemoveFile([this](const QString &path) {
            return !removeFails && QFile::remove(path);
        });
        provisioning.setRenameFile([this](const QString &from, const QString &to) {
            return !renameFails && QFile::rename(from, to);
        });
    }

    QString filePath() const { return folder.filePath(u"Geraet.token"_s); }
    QString asidePath() const { return filePath() + SyncProvisioning::takenOverSuffix; }

    SyncProvisioning::Outcome consume(StoreSelection selection = StoreSelection::Production)
    {
        return awaitAnswer<SyncProvisioning::Outcome>(
            [&](auto done) { provisioning.consume(selection, folder.path(), done); });
    }
    // std::get throws if the store answered with an error, so a simulated keychain failure has to
    // be cleared before calling this.
    std::optional<QString> storedToken()
    {
        const auto result = awaitAnswer<DeviceTokenStore::TokenResult>(
            [&](auto done) { tokens.token(provisioningStoreID, done); });
        return std::get<std::optional<QString>>(result);
    }
    // Stores a token without going through provisioning, as a newer token from elsewhere would
    // arrive. It does not raise the configured counter.
    void setToken(const QString &token)
    {
        const auto error = awaitAnswer<std::optional<DeviceTokenError>>(
            [&](auto done) { tokens.setToken(token, provisioningStoreID, done); });
        ASSERT_EQ(error, std::nullopt);
    }

    QTemporaryDir folder;
    // The settings live in an INI file of their own, apart from the token folder and from the real
    // user settings.
    QTemporaryDir settingsFolder;
    UserDefaults defaults{std::make_unique<QSettings>(settingsFolder.filePath(u"settings.ini"_s),
                                                      QSettings::IniFormat)};
    InMemoryKeychain keychain;
    DeviceTokenStore tokens{keychain, StoreEnvironment::Production};
    // Counts how often provisioning handed over a token, which shows whether a file was applied
    // even where the stored token would look the same.
    int configured = 0;
    // Stands for the application's setup step. It uses the members above, so those are declared
    // before it and destroyed after it.
    SyncProvisioning provisioning{
        defaults, [this](const QString &token, std::function<void(std::exception_ptr)> done) {
            ++configured;
            tokens.setToken(token, provisioningStoreID,
                            [done = std::move(done)](std::optional<DeviceTokenError> error) {
                                // The callback reports failure as an exception pointer, and a null
                                // pointer means that the token was stored.
                                done(error ? std::make_exception_ptr(*error) : nullptr);
                            });
        }};
    bool removeFails = false;
    bool renameFails = false;
};

// One file situation with the failures to simulate and the expected end state.
struct ProvisioningRow
{
    const char *name;
    // A plain function pointer, so the lambdas in the rows must not capture anything; they get the
    // path as an argument.
    void (*place)(const QString &path);
    bool removeFails;
    bool renameFails;
    std::optional<KeychainError::Status> keychainFailure;
    SyncProvisioning::Status status;
    bool fileStays;
    bool renamedAside;
    bool tokenStored;
    // The beginning of the expected message, not the whole of it. An empty text means that there
    // must be no message.
    const char16_t *problemStart;
};

class ProvisioningCases : public SyncProvisioningTest,
                          public testing::WithParamInterface<ProvisioningRow>
{
};

TEST_P(ProvisioningCases, TakeOverOrRefuse)
{
    const ProvisioningRow &row = GetParam();
    row.place(filePath());
    removeFails = row.removeFails;
    renameFails = row.renameFails;
    keychain.setFailure(row.keychainFailure);

    const SyncProvisioning::Outcome outcome = consume();
    // Must come before the stored token is read below; otherwise the row with the locked keychain
    // would fail on the read itself.
    keychain.setFailure(std::nullopt);

    EXPECT_EQ(outcome.status, row.status);
    const QString problemStart = QString::fromUtf16(row.problemStart);
    EXPECT_EQ(outcome.problem.left(problemStart.size()), problemStart);
    // The prefix comparison alone would accept any message when no message is expected, because an
    // empty prefix always matches. This line closes that gap.
    EXPECT_EQ(outcome.problem.isEmpty(), problemStart.isEmpty());
    // exists() follows symbolic links, so the link is asked for separately and counts as present
    // whatever its target.
    EXPECT_EQ(QFileInfo(filePath()).isSymLink() || QFileInfo::exists(filePath()), row.fileStays);
    EXPECT_EQ(QFileInfo::exists(asidePath()), row.renamedAside);
    EXPECT_EQ(storedToken(), row.tokenStored ? std::optional(provisioningTokenA) : std::nullopt);
}

using Status = SyncProvisioning::Status;

// A row is refused for one reason at a time: the rest of its file would be acceptable. Where
// deletion fails the token still counts as taken over, and the message tells the user what became
// of the file. A locked keychain leaves the file in place, so the token is not lost.
INSTANTIATE_TEST_SUITE_P(
    Files, ProvisioningCases,
    testing::Values(
        ProvisioningRow{"valid",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8() + "\n"); },
                        false, false, std::nullopt, Status::TakenOver, false, false, true, u""},
        ProvisioningRow{"deletionFails",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8()); },
                        true, false, std::nullopt, Status::TakenOver, false, true, true,
                        u"Der Gerätezugang wurde übernommen, aber die Datei „Geraet.token“ konnte "
                        u"nicht gelöscht werden; sie heißt jetzt „Geraet.token.uebernommen“."},
        ProvisioningRow{"deletionAndRenameFail",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8()); },
                        true, true, std::nullopt, Status::TakenOver, true, false, true,
                        u"Der Gerätezugang wurde übernommen, aber die Datei „Geraet.token“ konnte "
                        u"nicht gelöscht werden. Bitte"},
        ProvisioningRow{"missing", [](const QString &) {}, false, false, std::nullopt,
                        Status::NotProvisioned, false, false, false, u""},
        ProvisioningRow{"tooLarge",
                        [](const QString &path) {
                            // The token plus maxFileSize blanks exceeds the limit by the token's
                            // 43 bytes. Blanks are trimmed from a token, so without the size check
                            // this content would be acceptable.
                            provisioningWrite(path, provisioningTokenA.toUtf8()
                                                        + QByteArray(SyncProvisioning::maxFileSize, ' '));
                        },
                        false, false, std::nullopt, Status::Refused, true, false, false,
                        u"Die Datei „Geraet.token“ ist zu groß"},
        ProvisioningRow{"symlink",
                        [](const QString &path) {
                            // The target is an ordinary file with a valid token and mode 0600, so
                            // being a link is what gets it refused.
                            provisioningWrite(path + u".target"_s, provisioningTokenA.toUtf8());
                            QFile::link(path + u".target"_s, path);
                        },
                        false, false, std::nullopt, Status::Refused, true, false, false,
                        u"Die Datei „Geraet.token“ ist keine gewöhnliche Datei"},
        ProvisioningRow{"directory", [](const QString &path) { QDir().mkdir(path); }, false, false,
                        std::nullopt, Status::Refused, true, false, false,
                        u"Die Datei „Geraet.token“ ist keine gewöhnliche Datei"},
        ProvisioningRow{"groupWritable",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8(), 0620); },
                        false, false, std::nullopt, Status::Refused, true, false, false,
                        u"Die Datei „Geraet.token“ darf auch von anderen Benutzern geändert werden"},
        ProvisioningRow{"worldWritable",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8(), 0602); },
                        false, false, std::nullopt, Status::Refused, true, false, false,
                        u"Die Datei „Geraet.token“ darf auch von anderen Benutzern geändert werden"},
        ProvisioningRow{"groupReadable",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8(), 0640); },
                        false, false, std::nullopt, Status::Refused, true, false, false,
                        u"Die Datei „Geraet.token“ darf auch von anderen Benutzern gelesen werden"},
        ProvisioningRow{"worldReadable",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8(), 0604); },
                        false, false, std::nullopt, Status::Refused, true, false, false,
                        u"Die Datei „Geraet.token“ darf auch von anderen Benutzern gelesen werden"},
        ProvisioningRow{"badForm",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8() + "="); },
                        false, false, std::nullopt, Status::Refused, true, false, false,
                        u"Der Gerätezugang hat nicht das erwartete Format (43 Zeichen)."},
        ProvisioningRow{"keychainLocked",
                        [](const QString &path) { provisioningWrite(path, provisioningTokenA.toUtf8()); },
                        false, false, KeychainError::Status::AccessDenied, Status::NotConfigured, true,
                        false, false, u"Der Schlüsselbund ist nicht erreichbar oder gesperrt. Der Gerätezugang wurde nicht gespeichert."}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SyncProvisioningTest, FileLeftBehindIsNeverAppliedOverANewerToken)
{
    provisioningWrite(filePath(), provisioningTokenA.toUtf8());
    // With both ways of clearing away blocked, the file stays under its own name and the next
    // consume finds it again.
    removeFails = true;
    renameFails = true;
    ASSERT_EQ(consume().status, Status::TakenOver);
    setToken(provisioningTokenB);

    // The file still holds token A while the store holds B. Applying it would bring back the older
    // token.
    const SyncProvisioning::Outcome stale = consume();
    EXPECT_EQ(stale.status, Status::AlreadyTakenOver);
    EXPECT_TRUE(stale.problem.startsWith(
        u"Die Datei „Geraet.token“ enthält einen bereits übernommenen Gerätezugang"_s));
    EXPECT_EQ(storedToken(), provisioningTokenB);

    removeFails = false;
    renameFails = false;
    // The leftover is recognised once more, and now that deletion works it is removed without
    // being applied.
    EXPECT_EQ(consume().status, Status::AlreadyTakenOver);
    EXPECT_FALSE(QFileInfo::exists(filePath()));
    EXPECT_EQ(storedToken(), provisioningTokenB);
    // Three runs saw the file, but the token was handed over in the first one alone.
    EXPECT_EQ(configured, 1);

    // A file with another token is a new provisioning and is taken over.
    provisioningWrite(filePath(), provisioningTokenC.toUtf8());
    EXPECT_EQ(consume().status, Status::TakenOver);
    EXPECT_EQ(storedToken(), provisioningTokenC);
}

TEST_F(SyncProvisioningTest, FileRenamedAsideIsNotFoundAgainNorAppliedWhenPutBack)
{
    provisioningWrite(filePath(), provisioningTokenA.toUtf8());
    // Renaming still works, so the file ends up under the suffixed name, which the next consume
    // does not look for.
    removeFails = true;
    ASSERT_EQ(consume().status, Status::TakenOver);
    EXPECT_EQ(consume().status, Status::NotProvisioned);

    // Back under its original name the file is found, yet its token is known as taken over, so
    // moving it does not make it new.
    ASSERT_TRUE(QFile::rename(asidePath(), filePath()));
    setToken(provisioningTokenB);
    EXPECT_EQ(consume().status, Status::AlreadyTakenOver);
    EXPECT_EQ(storedToken(), provisioningTokenB);
    EXPECT_EQ(configured, 1);
}

TEST_F(SyncProvisioningTest, EachSelectionReadsOnlyItsOwnFile)
{
    provisioningWrite(filePath(), provisioningTokenA.toUtf8());
    provisioningWrite(folder.filePath(u"Profil-B.token"_s), provisioningTokenB.toUtf8());

    // Neither file belongs to these selections, so they report nothing to take over instead of
    // falling back to the production file.
    EXPECT_EQ(consume(StoreSelection::Development).status, Status::NotProvisioned);
    EXPECT_EQ(consume(StoreSelection::ImportReview).status, Status::NotProvisioned);
    EXPECT_EQ(consume(StoreSelection::SyncTestA).status, Status::NotProvisioned);
    EXPECT_EQ(configured, 0);

    EXPECT_EQ(consume(StoreSelection::SyncTestB).status, Status::TakenOver);
    // The fixture's callback writes to one store whatever the selection, so token B here shows
    // which file was read.
    EXPECT_EQ(storedToken(), provisioningTokenB);
    // The production file must survive a run for another selection, or its token would be lost
    // before it was applied.
    EXPECT_TRUE(QFileInfo::exists(filePath()));
}

TEST_F(SyncProvisioningTest, SecondConsumeWhileOneRunsIsRefused)
{
    provisioningWrite(filePath(), provisioningTokenA.toUtf8());
    // Filled by the callback of the first run, which is started without waiting so that the second
    // call meets it unfinished.
    std::optional<SyncProvisioning::Outcome> first;
    provisioning.consume(StoreSelection::Production, folder.path(),
                         [&](SyncProvisioning::Outcome outcome) { first = outcome; });

    // The second call gets its own answer and must neither disturb the first run nor replace its
    // callback.
    EXPECT_EQ(consume().status, Status::Busy);
    // Lets the first run finish if its answer is still waiting in the event loop.
    QCoreApplication::processEvents();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->status, Status::TakenOver);
    // The file was there for both calls, so a count of one shows that the refused call did not
    // hand over the token as well.
    EXPECT_EQ(configured, 1);
}

} // namespace

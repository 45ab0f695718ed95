/*
 * Drives a helper program as a child process and checks what its store holds after a quit, a
 * signal or a kill. Child and test keep in step by lines of text: the child prints a word on
 * reaching a point, and the test answers with a signal or a line on its input. The test then opens
 * the same store in its own process and counts the clients. Each step waits for the word before
 * it, since an early signal or release would test a different moment.
 */
#include "FlowWindow.h"
#include "features/StoreSandbox.h"

#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreFolderLock.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreBackup.h"

#include "import/NotionExportFixture.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString childProgram = QStringLiteral(TANDOR_END_TEST_CHILD);

/** The real program in a child process over the sandbox's folders, steered line by line. */
class Child
{
public:
    Child(const StoreSandbox &sandbox, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the first element is spelled as std::pair; it gives the list its type, which the
        // bare braces then take over.
        for (const auto &[name, folder] :
             {std::pair(u"XDG_DATA_HOME"_s, u"data"_s), {u"XDG_CACHE_HOME"_s, u"cache"_s},
              {u"XDG_CONFIG_HOME"_s, u"config"_s}})
            environment.insert(name, sandbox.path(folder));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_process.setProcessEnvironment(environment);
        // Error output goes straight to the test's own, so m_said holds standard output alone.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(childProgram, arguments);
    }
    // A failed ASSERT leaves the test while the child still runs; it must not outlive the sandbox.
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(flowTimeoutMs);
        }
    }

    /** Waits for the child to say `line`; false when it ends or stays silent. */
    bool waitFor(const QByteArray &line)
    {
        // One bound for the whole wait, not for each read.
        const QDeadlineTimer deadline(flowTimeoutMs);
        // Searches all output so far, so a word that came in the same read as an earlier one is
        // still found. The newline keeps a half-read line from matching. The text is checked
        // before the process state, so the last words of an ended child count too.
        while (!m_said.contains(QByteArray(line + '\n'))) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            m_said += m_process.readAllStandardOutput();
        }
        return true;
    }
    // The line is buffered; a following waitFor() or endsCleanly() sees it written out.
    void tell(const QByteArray &line) { m_process.write(line + '\n'); }
    // Needs a running child: processId() is 0 otherwise, and kill() with 0 signals the test's own
    // process group.
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }

    /** Whether the child ended by itself, with status 0, before the bound. */
    bool endsCleanly()
    {
        if (!m_process.waitForFinished(2 * flowTimeoutMs))
            return false;
        // A child ended by the signal's default action reports CrashExit, so it fails here
        // although it is gone.
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QByteArray m_said;
};

class ProgramEndTest : public testing::Test
{
protected:
    QString importReviewStore() const
    {
        return AppBootstrap::storePath(StoreSelection::ImportReview, AppFlavor::Development);
    }

    /** Opens the store the way a start does; the count of its clients, or -1 unless it opens. */
    qint64 clientsOnStart(const QString &path, std::optional<QString> *notice = nullptr,
                          QString *failure = nullptr)
    {
        AppLaunchState state = AppBootstrap::open(StoreSelection::ImportReview, path, sandbox.defaults(),
                                                  AppFlavor::Development, QDateTime::currentDateTimeUtc(),
                                                  [](AppDependencies &) {});
        if (notice)
            *notice = state.notice();
        // Written only on a failure, while the notice is overwritten on every call.
        if (failure && state.failure())
            *failure = state.failure()->message;
        const std::shared_ptr<AppDependencies> dependencies = state.dependencies();
        // An open but empty store gives 0, which stays distinct from -1.
        return dependencies ? dependencies->persistence().context().count(u"Client"_s) : -1;
    }

    StoreSandbox sandbox;
};

TEST_F(ProgramEndTest, SigtermWithNothingRunningEndsTheProgramNormally)
{
    Child child(sandbox, {u"idle"_s});
    ASSERT_TRUE(child.waitFor("shown"));
    child.signal(SIGTERM);
    EXPECT_TRUE(child.endsCleanly());
}

struct QuitDuringApply
{
    const char *name;
    std::function<void(Child &)> quit;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of QuitDuringApply.
void PrintTo(const QuitDuringApply &way, std::ostream *out)
{
    *out << way.name;
}

class ProgramEndDuringApplyTest : public ProgramEndTest, public testing::WithParamInterface<QuitDuringApply>
{
};

TEST_P(ProgramEndDuringApplyTest, AQuitDuringTheApplyEndsTheProgramAfterItWithTheImportInTheStore)
{
    const QString exportPath = sandbox.path(u"export.zip"_s);
    QFile file(exportPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(NotionExportFixture::archive());
    // Closing flushes the archive to disk before the child reads it.
    file.close();

    Child child(sandbox, {u"apply"_s, exportPath});
    ASSERT_TRUE(child.waitFor("holding"));
    // A second start meanwhile finds the store in use.
    QString failure;
    EXPECT_EQ(clientsOnStart(importReviewStore(), nullptr, &failure), -1);
    EXPECT_EQ(failure, StoreError(StoreError::Kind::StoreInUse, {}).germanDescription().value_or(QString()));
    GetParam().quit(child);
    // The release may follow only once the quit has arrived, or the apply could end first and
    // nothing would be tested during it.
    ASSERT_TRUE(child.waitFor("waiting")) << "the quit did not wait for the apply";
    child.tell("release");
    ASSERT_TRUE(child.endsCleanly());
    EXPECT_GT(clientsOnStart(importReviewStore()), 0);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramEndDuringApplyTest,
    testing::Values(QuitDuringApply{"Beenden", [](Child &child) { child.tell("quit"); }},
                    QuitDuringApply{"Sigterm", [](Child &child) { child.signal(SIGTERM); }},
                    QuitDuringApply{"Sighup", [](Child &child) { child.signal(SIGHUP); }}),
    [](const testing::TestParamInfo<QuitDuringApply> &row) { return row.param.name; });

/** Every file below `folder` whose name is `name`. */
QStringList filesNamed(const QString &folder, const QString &name)
{
    QStringList found;
    // Without the Hidden flag, names starting with a dot would be passed over.
    QDirIterator it(folder, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

TEST_F(ProgramEndTest, ARestoreKilledAtAnyStepLeavesTheOldOrTheRestoredStoreForTheNextStart)
{
    for (const bool twoStep : {false, true}) {
        bool finished = false;
        // Each round kills one step later, on a fresh store, until a child survives. If kills at 1
        // to 4 hit and 5 does not, the fifth round checks the undisturbed restore.
        for (int killAt = 1; !finished && killAt < 100; ++killAt) {
            SCOPED_TRACE(testing::Message() << (twoStep ? "two steps" : "swap") << ", killed at " << killAt);
            // The store holds Anna and Bernd, its backup Anna alone.
            ModelStore store;
            const QString root = store.dir.filePath(u"Sicherungen"_s);
            {
                std::unique_ptr<StoreContext> context = store.open();
                addClient(*context, u"Anna"_s);
                context->save();
                const StoreBackup::EntityCounts counts = StoreBackup::entityCounts(*context);
                // The store has to be closed before it is copied, and it is opened again for Bernd
                // afterwards.
                context.reset();
                StoreBackup::backupClosedStore(store.path(), root, counts,
                                               QDateTime::currentDateTimeUtc().addSecs(-3600));
                context = store.open();
                addClient(*context, u"Bernd"_s);
                context->save();
            }

            QProcess child;
            QStringList arguments{u"restore"_s, store.path(), root, QString::number(killAt)};
            if (twoStep)
                arguments.append(u"two-step"_s);
            child.start(childProgram, arguments);
            ASSERT_TRUE(child.waitForFinished(flowTimeoutMs));
            finished = child.exitStatus() == QProcess::NormalExit;
            if (finished) {
                // A child that gives up with an error also exits normally, and must not pass for a
                // finished restore.
                ASSERT_EQ(child.exitCode(), 0);
            }

            std::optional<QString> notice;
            const qint64 clients = clientsOnStart(store.path(), &notice);
            // 1 is the restored store with Anna, 2 the old one with Bernd as well; -1 or 0 means
            // it was lost.
            ASSERT_TRUE(clients == 1 || clients == 2) << clients;
            if (finished) {
                EXPECT_EQ(clients, 1);
            }
            // Said so when it had to finish or undo the restore.
            if (notice) {
                // The word must appear with 1 client and be absent with 2.
                EXPECT_EQ(notice->contains(u"abgeschlossen"_s), clients == 1) << notice->toStdString();
            }
            EXPECT_EQ(filesNamed(root, StoreFolderLock::fileName), QStringList());
        }
        // Fails when even the 99th round was killed.
        EXPECT_TRUE(finished) << "the restore never ran to its end";
    }
}

} // namespace

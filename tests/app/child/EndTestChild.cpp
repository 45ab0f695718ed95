// A child process of the tests of the program's end: the real program over a sandbox store,
// steered through its standard input and telling its steps on its standard output, one line
// each; or a restore that dies at a given file operation, as a kill would end it.
//
//   end_test_child idle
//   end_test_child apply <export.zip>
//   end_test_child restore <store file> <backups root> <kill at> [two-step]

#include "app/AppMain.h"
#include "app/MainWindow.h"
#include "app/QuitGuard.h"
#include "base/app/AppIdentity.h"
#include "features/import/ImportPhase.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppSession.h"
#include "persistence/store/StoreFiles.h"
#include "persistence/store/StoreFolderLock.h"
#include "persistence/stores/StoreBackup.h"
#include "persistence/stores/StoreSelection.h"
#include "platform/UserDefaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QSemaphore>
#include <QtCore/QSettings>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

/** Kills this process at the `killAt`th file operation of the store layer. */
int restoreAndDie(const QString &storePath, const QString &root, int killAt, bool twoStep)
{
    int operations = 0;
    StoreFiles::setFaultHook([&](StoreFiles::Operation operation, const QString &) {
        if (++operations == killAt)
            ::raise(SIGKILL);
        return twoStep && operation == StoreFiles::Operation::Exchange ? EINVAL : 0;
    });
    const QList<StoreBackup::Backup> backups = StoreBackup::list(root);
    if (backups.isEmpty())
        return 3;
    std::unique_ptr<StoreFolderLock> lock =
        StoreFolderLock::whileClosed(QFileInfo(storePath).absolutePath());
    StoreBackup::restore(backups.first(), root, storePath, QDateTime::currentDateTimeUtc(), {}, &lock);
    return 0;
}

/** Loads the export and applies it as soon as its plan is ready; the apply holds at its backup. */
void applyOnce(ImportWorkflow &workflow, const QString &exportPath, QObject *context)
{
    const auto applyWhenReady = [&workflow] {
        if (workflow.phase() == ImportPhase::ready() && workflow.plan() && !workflow.isPlanning())
            workflow.apply();
    };
    QObject::connect(&workflow, &ImportWorkflow::phaseChanged, context, applyWhenReady);
    QObject::connect(&workflow, &ImportWorkflow::planningChanged, context, applyWhenReady);
    workflow.load(exportPath);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == u"restore"_s && argc >= 5)
        return restoreAndDie(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             std::atoi(argv[4]), argc > 5);
    if (mode != u"idle"_s && !(mode == u"apply"_s && argc >= 3))
        return 2;
    const QString exportPath = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();

    QCoreApplication::setApplicationName(AppIdentity::applicationName);
    QCoreApplication::setOrganizationName(AppIdentity::applicationName);
    if (mode == u"apply"_s) {
        // The import writes into its own store only there.
        UserDefaults defaults(std::make_unique<QSettings>());
        StoreSelection(StoreSelection::ImportReview).store(defaults);
        defaults.sync();
    }

    // Holds the apply at its backup until the test says "release".
    QSemaphore release;
    StoreFiles::setFaultHook([&release](StoreFiles::Operation operation, const QString &path) {
        static bool held = false;
        if (operation == StoreFiles::Operation::CreateFolder && path.endsWith(u".partial"_s) && !held) {
            held = true;
            say("holding");
            release.tryAcquire(1, 120'000);
        }
        return 0;
    });

    std::unique_ptr<QSocketNotifier> commands;
    const int status = AppMain::run(argc, argv, AppFlavor::Development, [&](MainWindow &window) {
        commands = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(commands.get(), &QSocketNotifier::activated, &window, [&window, &release, &commands] {
            char line[64] = {};
            const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
            if (read <= 0) {
                commands->setEnabled(false);
                return;
            }
            const QByteArray text(line, int(read));
            if (text.contains("release"))
                release.release();
            if (text.contains("quit"))
                // As "Beenden" in the menu does.
                QCoreApplication::quit();
        });
        if (auto *guard = window.findChild<QuitGuard *>()) {
            QObject::connect(guard, &QuitGuard::waitingChanged, &window, [guard] {
                if (guard->isWaiting())
                    say("waiting");
            });
        }
        if (!exportPath.isEmpty())
            applyOnce(window.session().importWorkflow(), exportPath, &window);
        QTimer::singleShot(0, &window, [] { say("shown"); });
    });
    commands.reset();
    return status;
}

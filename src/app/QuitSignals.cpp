/*
 * Turns quit signals into an ordinary quit on the event loop. The handler and the object share a
 * file-wide socket pair, whose descriptors are -1 while no instance is using them.
 */
#include "app/QuitSignals.h"

#include "base/app/Logging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array quitSignals{SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the event loop.
int signalSockets[2] = {-1, -1};

// Restricted to calls allowed in a signal handler. errno is restored because the interrupted code
// may be about to read it.
void onQuitSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds a quit that has not been read yet.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(signalSockets[0] < 0);
    // Non-blocking, so the handler cannot hang on a full socket and the reading loop ends once it
    // is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        qCWarning(lcApp, "No socket pair for quit signals (errno %d); they end the program at once.",
                  errno);
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::received);
    struct sigaction action{};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : quitSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // Without a notifier no handlers were installed.
    if (!m_notifier)
        return;
    // Handlers go first, so that a later signal does not write to a closed descriptor.
    for (const int signal : quitSignals)
        ::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void QuitSignals::received()
{
    char bytes[16];
    // Several signals before this read lead to one quit.
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
}

#include "moc_QuitSignals.cpp"

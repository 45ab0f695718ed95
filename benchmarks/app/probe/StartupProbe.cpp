// The program's start as a user meets it, for the start-up benchmark: main's work unchanged. On
// standard output, in milliseconds: from main's first line to the event loop ("exec <ms>"), and
// from there until the main window has painted for the first time ("firstPaint <ms>") and until
// it has painted what the user waits for ("shown <ms>"): the overview's figures, or with
// TANDOR_PROBE_OPEN=clients or visits the rows of that list, opened at the first paint. Then the
// longest the event loop stood still from exec until then ("stall <ms>"), the most memory the
// program held until it showed that ("peakMemory <MB>"), and a quit.

#include "app/AppMain.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "features/clients/ClientListModel.h"
#include "features/clients/ClientListView.h"
#include "features/overview/OverviewView.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/visits/VisitListModel.h"
#include "features/visits/VisitListView.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Opened { Overview, Clients, Visits };

Opened openedAtFirstPaint()
{
    const char *open = std::getenv("TANDOR_PROBE_OPEN");
    if (open && std::strcmp(open, "clients") == 0)
        return Opened::Clients;
    if (open && std::strcmp(open, "visits") == 0)
        return Opened::Visits;
    return Opened::Overview;
}

/** A beat every few milliseconds: a late one is the time the event loop stood still. */
class StallWatch : public QObject
{
public:
    explicit StallWatch(QObject *parent) : QObject(parent)
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(beatMs);
        connect(&m_beat, &QTimer::timeout, this, &StallWatch::beat);
        m_clock.start();
        m_beat.start();
    }

    void beat()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        m_longest = std::max(m_longest, now - m_last - beatMs);
        m_last = now;
    }
    double longest() const { return std::max(0.0, m_longest); }

private:
    static constexpr int beatMs = 2;
    QTimer m_beat;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

class StartWatch : public QObject
{
public:
    StartWatch(MainWindow &window, Opened opened)
        : QObject(&window), m_window(window), m_opened(opened), m_stalls(new StallWatch(this))
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_quitting || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != &m_window)
            return false;
        if (!m_painted) {
            m_painted = true;
            report("firstPaint", elapsed());
            if (m_opened != Opened::Overview)
                QTimer::singleShot(0, this, &StartWatch::open);
        }
        if (shown()) {
            m_quitting = true;
            report("shown", elapsed());
            report("peakMemory", peakMemoryMb());
            // After the whole window has painted, not inside one of its widgets.
            QTimer::singleShot(0, qApp, [this] {
                m_stalls->beat();
                report("stall", m_stalls->longest());
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    double elapsed() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    void open()
    {
        auto *split = m_window.rootView() ? qobject_cast<MainSplitView *>(m_window.rootView()->content()) : nullptr;
        if (split)
            split->model().navigation().selectSection(
                m_opened == Opened::Clients ? SidebarSection::Clients : SidebarSection::Visits, false);
    }

    bool shown() const
    {
        switch (m_opened) {
        case Opened::Overview: {
            // Painted with the figures: the overview shows no progress any more.
            const auto *overview = m_window.findChild<OverviewView *>();
            const auto *progress = overview ? overview->findChild<LoadStatePlaceholder *>() : nullptr;
            return overview && overview->isVisible() && progress && !progress->isVisible();
        }
        case Opened::Clients: {
            const auto *list = m_window.findChild<ClientListView *>();
            return list && list->isVisible() && !list->model().isLoading()
                   && (list->model().resultCount() > 0 || list->overlay()->isVisible());
        }
        case Opened::Visits: {
            const auto *list = m_window.findChild<VisitListView *>();
            return list && list->isVisible() && !list->model().isLoading()
                   && (!list->model().groups().isEmpty() || list->overlay()->isVisible());
        }
        }
        return false;
    }

    /** The most memory the process has held in RAM so far, in MB; 0 where the system does not say. */
    static double peakMemoryMb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
        return 0;
    }

    static void report(const char *what, double milliseconds)
    {
        std::printf("%s %.3f\n", what, milliseconds);
        std::fflush(stdout);
    }

    MainWindow &m_window;
    Opened m_opened;
    StallWatch *m_stalls;
    QElapsedTimer m_clock;
    bool m_painted = false;
    bool m_quitting = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    return AppMain::run(argc, argv, AppFlavor::Development, [&clock](MainWindow &window) {
        // Called right before the event loop begins: the user's time starts here.
        std::printf("exec %.3f\n", double(clock.nsecsElapsed()) / 1e6);
        new StartWatch(window, openedAtFirstPaint());
    });
}

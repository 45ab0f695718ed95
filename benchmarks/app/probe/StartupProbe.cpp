// The program's start as a user meets it, for the start-up benchmark: main's work unchanged,
// and the milliseconds since main's first line on standard output, when the main window has
// painted for the first time ("firstPaint <ms>") and when it has painted the overview's figures
// ("figures <ms>"), then a quit.

#include "app/AppMain.h"
#include "app/MainWindow.h"
#include "features/overview/OverviewView.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    FirstPaint(MainWindow &window, const QElapsedTimer &clock)
        : QObject(&window), m_window(window), m_clock(clock)
    {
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
            report("firstPaint");
        }
        // Painted with the figures: the overview shows no progress any more.
        const auto *overview = m_window.findChild<OverviewView *>();
        const auto *progress = overview ? overview->findChild<LoadStatePlaceholder *>() : nullptr;
        if (overview && overview->isVisible() && progress && !progress->isVisible()) {
            m_quitting = true;
            report("figures");
            // After the whole window has painted, not inside one of its widgets.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    void report(const char *what) const
    {
        std::printf("%s %.3f\n", what, double(m_clock.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
    }

    MainWindow &m_window;
    const QElapsedTimer &m_clock;
    bool m_painted = false;
    bool m_quitting = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    return AppMain::run(argc, argv, AppFlavor::Development,
                        [&clock](MainWindow &window) { new FirstPaint(window, clock); });
}

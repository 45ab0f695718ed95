// The program's start as a user meets it, for the start-up benchmark: main's work unchanged,
// and once the main window has painted for the first time, the milliseconds since main's first
// line on standard output ("firstPaint <ms>") and a quit.

#include "app/AppMain.h"
#include "app/MainWindow.h"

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
        if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == &m_window) {
            m_painted = true;
            std::printf("firstPaint %.3f\n", double(m_clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            // After the whole window has painted, not inside its first widget.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    MainWindow &m_window;
    const QElapsedTimer &m_clock;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    return AppMain::run(argc, argv, AppFlavor::Development,
                        [&clock](MainWindow &window) { new FirstPaint(window, clock); });
}

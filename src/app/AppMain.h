#pragma once

#include "persistence/stores/AppFlavor.h"

#include <functional>

class MainWindow;
class UserDefaults;

/**
 * The program's main: the heap and threads set up first, then the application object, the
 * session over the selected store and the main window. The start-up benchmark runs the same.
 */
class AppMain
{
public:
    AppMain() = delete;

    /** Called once the main window has been asked to show, before the event loop runs. */
    using Shown = std::function<void(MainWindow &)>;

    static int run(int &argc, char **argv, AppFlavor flavor, const Shown &shown = {});

    /** How long the work still running at the end may take to stop. */
    static constexpr int jobsEndWithinMs = 1500;

private:
    /**
     * Waits for the work still running; should it not end in time, ends the process at once
     * with `status`, so that no static is destroyed under it.
     */
    static void endOrLeave(UserDefaults &defaults, int status);
};

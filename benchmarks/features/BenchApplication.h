#pragma once

class QApplication;

/**
 * The one application object of the features benchmarks: widgets, drawn offscreen. The
 * program's own main makes it before the first benchmark runs and ends it before exit.
 */
QApplication &benchApplication();

#pragma once

class QApplication;

/** The one application object of the features benchmarks: widgets, drawn offscreen. */
QApplication &benchApplication();

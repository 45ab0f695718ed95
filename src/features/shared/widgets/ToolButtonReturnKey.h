#pragma once

#include <QtCore/QObject>

class QApplication;

/**
 * Return and Enter on a focused tool button press it, as they do on push buttons; Qt's tool
 * buttons answer only the space bar.
 */
class ToolButtonReturnKey : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** For every tool button of the process; once per application. */
    static void install(QApplication &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

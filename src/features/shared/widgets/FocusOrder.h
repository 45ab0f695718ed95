#pragma once

#include <QtCore/QObject>

class QApplication;
class QWidget;

/**
 * Tab follows the screen: before the focus moves by Tab or Shift+Tab, the tab stops of the
 * window are chained in the order they are seen, from top to bottom and left to right, each
 * container (a column, a card, a section) whole before the one beside or below it. Rows and
 * sections built after the rest, as a card's content, thus take their place in the chain.
 */
class FocusOrder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** For every window of the process; once per application. */
    static void install(QApplication &application);
    /** Chains the shown tab stops under `root` as they are seen. */
    static void follow(QWidget &root);
    /**
     * When the focus is under `old`, which `fresh` replaces, puts it on the control of `fresh`
     * of the same kind and name, else on its first; the focus stays where the user works
     * instead of leaving with the old widget.
     */
    static void handOver(const QWidget &old, QWidget &fresh);
    /** Puts the focus on the first list shown under `root`, else on its first control; false with neither. */
    static bool focusFirst(QWidget &root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

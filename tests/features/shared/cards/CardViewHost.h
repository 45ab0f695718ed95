#pragma once

#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class NavigationEnvironment;
class QLabel;

/** The visible plain-text labels of the widget, in creation order. */
QStringList cardViewTexts(const QWidget *widget);
/** The first label below the widget that reads `text`, or null. */
QLabel *cardViewLabel(const QWidget *widget, const QString &text);
/** The first label below the widget whose text holds `part`, or null. */
QLabel *cardViewLabelHolding(const QWidget *widget, const QString &part);

/**
 * A window of its own for one card, with the navigation environment each test sets; message
 * boxes answer "Abbrechen" unless a test says otherwise.
 */
class CardViewHost
{
public:
    CardViewHost();
    ~CardViewHost();

    /** Puts the card into the window and shows it active. */
    void show(QWidget *card, QSize size);
    /** Runs the deletions that closing sheets and rebuilt blocks left behind. */
    static void settle();

    QWidget window;
    NavigationEnvironment *environment;
};

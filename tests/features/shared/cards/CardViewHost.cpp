/*
 * Gives card tests a real window and lookups for the labels inside it. Constructing the host
 * installs the navigation environment and sets a static answer for message boxes, which the
 * destructor resets so that it does not reach later tests. In between, a test shows its card and
 * reads the labels.
 */
#include "CardViewHost.h"

#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

QStringList cardViewTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        // isVisibleTo leaves out labels that were hidden explicitly, but does not need the window
        // itself to be on screen.
        if (!label->text().isEmpty() && label->isVisibleTo(widget->window()))
            texts.append(label->text());
    }
    return texts;
}

QLabel *cardViewLabel(const QWidget *widget, const QString &text)
{
    for (QLabel *label : widget->findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

QLabel *cardViewLabelHolding(const QWidget *widget, const QString &part)
{
    for (QLabel *label : widget->findChildren<QLabel *>()) {
        if (label->text().contains(part))
            return label;
    }
    return nullptr;
}

CardViewHost::CardViewHost() : environment(NavigationEnvironment::install(&window))
{
    MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
}

CardViewHost::~CardViewHost()
{
    MessageBox::reset();
}

void CardViewHost::show(QWidget *card, QSize size)
{
    // A widget accepts only one layout, so call this once per host.
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins({});
    card->setParent(&window);
    layout->addWidget(card);
    window.resize(size);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

void CardViewHost::settle()
{
    // processEvents() can leave deleteLater() requests pending, so they are sent explicitly; the
    // null receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

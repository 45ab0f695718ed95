/*
 * Builds a row with one left-aligned button whose click, or Ctrl+[, goes out as backRequested; the
 * bar itself changes no navigation state.
 */
#include "features/shared/navigation/CardBackBar.h"

#include "features/shared/brand/SymbolIcon.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

CardBackBar::CardBackBar(QWidget *parent)
    : QWidget(parent), m_button(new QPushButton(SymbolIcon::icon(u"chevron.left"), u"Zurück"_s, this))
{
    m_button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    m_button->setToolTip(u"Zurück zur vorherigen Karte (Strg+[)"_s);
    m_button->setMinimumHeight(m_button->sizeHint().height() + 6);
    connect(m_button, &QPushButton::clicked, this, &CardBackBar::backRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->addWidget(m_button);
    layout->addStretch();
    // A child widget paints no background by default; filling it with the window colour keeps what
    // lies behind from showing through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

#include "moc_CardBackBar.cpp"

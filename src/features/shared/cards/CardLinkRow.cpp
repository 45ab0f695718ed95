#include "features/shared/cards/CardLinkRow.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/FocusMark.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

CardLinkRow::CardLinkRow(const DetailRoute &route, QWidget *label, const QString &name, QWidget *parent)
    : QAbstractButton(parent), m_route(route)
{
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    auto *chevron = new SymbolLabel(u"chevron.forward"_s, this);
    QFont footnote = chevron->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 10.0 / 13.0);
    footnote.setWeight(QFont::DemiBold);
    chevron->setFont(footnote);
    chevron->setColor(SystemColor::secondary(palette()));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The padding is part of the button, so a click in the margin around the row opens it too.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    layout->setSpacing(8);
    layout->addWidget(label, 1);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    // A button keeps its whole text by default; the row's label cuts or wraps its own instead.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    connect(this, &QAbstractButton::clicked, this, &CardLinkRow::open);
}

void CardLinkRow::open()
{
    const NavigationEnvironment::Values environment = NavigationEnvironment::of(this);
    if (environment.cardWindowPush)
        environment.cardWindowPush(m_route);
    else if (environment.mainNavigation)
        environment.mainNavigation->push(m_route);
}

QSize CardLinkRow::sizeHint() const
{
    return layout()->sizeHint();
}

void CardLinkRow::paintEvent(QPaintEvent *)
{
    // Plain style: the row draws only its label and chevron, and the focus mark while it has the focus.
    if (!hasFocus())
        return;
    QPainter painter(this);
    FocusMark::paint(painter, rect(), palette());
}

void CardLinkRow::keyPressEvent(QKeyEvent *event)
{
    // Return opens the row as the space bar does.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CardLinkRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Opened without a loop of its own: choosing "Öffnen" may replace the card around the row.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CardOpenMenuItems::addTo(menu, this, m_route, [this] { open(); });
    menu->popup(event->globalPos());
    event->accept();
}

#include "moc_CardLinkRow.cpp"

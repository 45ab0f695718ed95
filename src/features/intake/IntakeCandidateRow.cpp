/*
 * Shows one candidate as a row: symbol, title and optional detail, with the decision button placed
 * by IntakeRowLayout. A right click or the Menu key opens a menu that can open the candidate's
 * card; both ways meet in showMenu(), which hands the route to the callback given at construction.
 */
#include "features/intake/IntakeCandidateRow.h"

#include "features/intake/IntakeIdentityRow.h"
#include "features/intake/IntakeRowLayout.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/CardOpenMenuItems.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

IntakeCandidateRow::IntakeCandidateRow(const IntakeCandidateCard &card, const DetailRoute &route,
                                       OpenAction open, QWidget *decision, QWidget *parent)
    : QWidget(parent), m_card(card), m_route(route), m_open(std::move(open))
{
    auto *identity = new QWidget(this);
    auto *line = new QHBoxLayout(identity);
    line->setContentsMargins({});
    line->setSpacing(IntakeIdentityRow::textIndent - 26);
    line->addWidget(IntakeIdentityRow::makeSymbol(card.kind, Brand::petrol(), identity), 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setContentsMargins({});
    text->setSpacing(2);
    auto *title = new QLabel(card.title, identity);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    title->setWordWrap(true);
    text->addWidget(title);
    if (!card.detail.isEmpty()) {
        auto *detail = new QLabel(card.detail, identity);
        detail->setTextFormat(Qt::PlainText);
        detail->setFont(TextStyle::font(font(), TextStyle::Callout));
        detail->setForegroundRole(QPalette::PlaceholderText);
        detail->setWordWrap(true);
        text->addWidget(detail);
    }
    line->addLayout(text, 1);

    // The button arrives without a parent and may be null. As a child it is deleted with the row,
    // and keys it leaves unhandled travel up to keyPressEvent().
    if (decision)
        decision->setParent(this);
    auto *body = new QWidget(this);
    m_layout = new IntakeRowLayout(identity, decision, {12, 6, IntakeIdentityRow::textIndent, true}, body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 2);
    outer->addWidget(body);

    // The Menu key reaches the row through the focused decision button or the row itself.
    setFocusPolicy(Qt::TabFocus);
    // Screen readers hear kind, title and detail; without a detail the name ends after the title,
    // with no comma left over.
    setAccessibleName(IntakeIdentityRow::kindName(card.kind) + u", "_s + card.title
                      + (card.detail.isEmpty() ? QString() : u", "_s + card.detail));
}

bool IntakeCandidateRow::decisionBeside() const
{
    // Measured on the body, the widget this layout arranges.
    return m_layout->fitsBeside(m_layout->parentWidget()->width());
}

void IntakeCandidateRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a mouse there is no meaningful pointer position, so the menu opens at the row
    // itself.
    showMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : menuPosition());
    event->accept();
}

void IntakeCandidateRow::keyPressEvent(QKeyEvent *event)
{
    // Also when the decision button has focus: it leaves the Menu key to the row.
    if (event->key() == Qt::Key_Menu) {
        showMenu(menuPosition());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QPoint IntakeCandidateRow::menuPosition() const
{
    // Where the text begins, halfway down the row, in the screen coordinates popup() expects.
    return mapToGlobal(QPoint(IntakeIdentityRow::textIndent, height() / 2));
}

void IntakeCandidateRow::showMenu(const QPoint &at)
{
    // No loop of its own: "Öffnen" may replace the card around the row. The handler keeps the
    // route by value, never the row.
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each opening
    // would leave another one under the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CardOpenMenuItems::addTo(menu, this, m_route, [open = m_open, route = m_route] {
        // An empty callback is accepted; opening then does nothing.
        if (open)
            open(route);
    });
    menu->popup(at);
}

#include "moc_IntakeCandidateRow.cpp"

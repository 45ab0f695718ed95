#pragma once

#include "domain/intake/IntakeCandidateCard.h"
#include "domain/navigation/DetailRoute.h"

#include <QtWidgets/QWidget>

#include <functional>

class IntakeRowLayout;

/**
 * One candidate of the assignment section: the card's symbol, title and detail, and the
 * decision widget beside it when that fits, else below it under the text. Its context menu
 * (right click or the Menu key) opens the candidate's card here or in a new window.
 */
class IntakeCandidateRow : public QWidget
{
    Q_OBJECT

public:
    using OpenAction = std::function<void(const DetailRoute &)>;

    /** Takes ownership of decision, which may be null. */
    IntakeCandidateRow(const IntakeCandidateCard &card, const DetailRoute &route, OpenAction open,
                       QWidget *decision, QWidget *parent = nullptr);

    const IntakeCandidateCard &card() const { return m_card; }
    const DetailRoute &route() const { return m_route; }
    /** The decision widget beside the text (true) or below it. */
    bool decisionBeside() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint menuPosition() const;
    void showMenu(const QPoint &at);

    IntakeCandidateCard m_card;
    DetailRoute m_route;
    OpenAction m_open;
    IntakeRowLayout *m_layout;
};

#pragma once

#include "domain/tags/AppliedTag.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QPushButton;

/**
 * The important flags of a card, one tinted box each, under the card title. Without flags the
 * banner hides itself.
 */
class FlagBanner : public QWidget
{
    Q_OBJECT

public:
    /** Ends a flag on a card; gets ids, so it stays valid whatever the caller reloads. */
    using RemoveFlag = std::function<void(const QUuid &definitionID, const SectionOwner &owner)>;

    /** Without onRemove no box offers "Hinweis erledigt". */
    FlagBanner(const QList<AppliedTag> &flags, RemoveFlag onRemove = {}, QWidget *parent = nullptr);

    /** The accessible names of the boxes, in order. */
    QStringList boxLabels() const;
    /** The "Hinweis erledigt" buttons; only the card's own flags have one. */
    QList<QPushButton *> doneButtons() const { return m_doneButtons; }

    static constexpr qreal fillOpacity = 0.12;

private:
    QList<QWidget *> m_boxes;
    QList<QPushButton *> m_doneButtons;
};

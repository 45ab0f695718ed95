#pragma once

#include "features/trash/TrashPageModel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class SymbolLabel;

/**
 * One entry of the trash page: its symbol, title, what went along, the dates, the card's id,
 * the owners still in the trash, and "Wiederherstellen". It holds the entry's id only; the
 * page turns a press into a restore of that id.
 */
class TrashRow : public QWidget
{
    Q_OBJECT

public:
    explicit TrashRow(const TrashPageModel::Row &row, QWidget *parent = nullptr);

    /** The same entry with new texts, in place, so focus and selection stay. */
    void setRow(const TrashPageModel::Row &row);
    const TrashPageModel::Row &row() const { return m_row; }

    QPushButton *restoreButton() const { return m_restore; }
    QLabel *datesLabel() const { return m_dates; }
    /** Hidden while no owner is in the trash. */
    QWidget *ownerHint() const { return m_ownerHint; }

Q_SIGNALS:
    void restoreRequested(const QUuid &entryID);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    TrashPageModel::Row m_row;
    SymbolLabel *m_symbol;
    QWidget *m_texts;
    QLabel *m_title;
    QLabel *m_summary;
    QLabel *m_dates;
    QLabel *m_id;
    QWidget *m_ownerHint;
    SymbolLabel *m_ownerSymbol;
    QLabel *m_ownerText;
    QPushButton *m_restore;
};

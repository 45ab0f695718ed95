#pragma once

#include "domain/lists/VisitRowModel.h"

#include <QtWidgets/QAbstractButton>

/**
 * One of the newest visits as a plain button: the date, pet, breed and owner on one line, and
 * the amount. Pressing it or its context menu leaves the rest to the page, by the visit's id.
 */
class OverviewVisitRow : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OverviewVisitRow(const VisitRowModel &row, QWidget *parent = nullptr);

    const QUuid &visitID() const { return m_row.id; }
    /** The line between date and amount: "Bello · Pudel · Anna Muster". */
    QString lineText() const;

    QSize sizeHint() const override;
    /** The date and the amount whole, with a little of the line between them. */
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void menuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    /** Room for the date and the amount in the row's font, which the user may have made larger. */
    int dateWidth() const;
    int amountWidth() const;

    VisitRowModel m_row;
    QString m_breed;
};

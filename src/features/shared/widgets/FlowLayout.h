#pragma once

#include <QtWidgets/QLayout>

#include <QtCore/QList>

/**
 * Places its items left to right at their natural size and starts a new row when the next one
 * does not fit; an item wider than the row gets a row of its own and sticks out. Hidden items
 * take no place. Rows are top-aligned; nothing is stretched.
 */
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    /** spacing: between neighbours in a row; lineSpacing: between rows. */
    FlowLayout(int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    /** Puts the widget at `index` of the items, or last for an index beyond them. */
    void insertWidget(int index, QWidget *widget);
    /** Moves a widget already in the layout to `index`; the others keep their order. */
    void moveWidget(QWidget *widget, int index);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    /** Walks the items inside `area` (width -1: unlimited); places them when `place` is set. */
    QSize walk(const QRect &area, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_lineSpacing;
};

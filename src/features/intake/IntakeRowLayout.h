#pragma once

#include <QtWidgets/QLayout>

/**
 * Two widgets side by side when both fit the width at their natural size, else the trailing one
 * below the leading one, indented. The intake card's identity and candidate rows use it.
 */
class IntakeRowLayout : public QLayout
{
    Q_OBJECT

public:
    struct Spacing
    {
        /** Between the two when side by side. */
        int beside = 8;
        /** Between the two when stacked. */
        int below = 4;
        /** Of the trailing widget when stacked. */
        int indent = 0;
        /** Side by side, the trailing widget sits at the far end instead of right after the leading one. */
        bool trailingAtEnd = false;
    };

    IntakeRowLayout(QWidget *leading, QWidget *trailing, Spacing spacing, QWidget *parent = nullptr);
    ~IntakeRowLayout() override;

    /** Whether the two stand side by side at that width. */
    bool fitsBeside(int width) const;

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
    QLayoutItem *leading() const;
    /** Null when there is none or it is hidden. */
    QLayoutItem *trailing() const;

    QList<QLayoutItem *> m_items;
    Spacing m_spacing;
};

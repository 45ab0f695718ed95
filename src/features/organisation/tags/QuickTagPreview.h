#pragma once

#include <QtWidgets/QWidget>

class QuickTagSheetModel;

/** The chip the quick tag sheet would add, drawn like a tag chip on a card. */
class QuickTagPreview : public QWidget
{
    Q_OBJECT

public:
    explicit QuickTagPreview(const QuickTagSheetModel &model, QWidget *parent = nullptr);

    /** Follows the model; call after it changed. */
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont textFont() const;
    int symbolSide() const;

    const QuickTagSheetModel &m_model;
};

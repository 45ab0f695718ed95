#pragma once

#include <QtWidgets/QLabel>

/**
 * Plain text in one line that is cut with "…" to the width it is given instead of widening
 * its row; line breaks in the text read as blanks. Never for money or dates.
 */
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QString fullText() const { return m_full; }
    /** As wide as the whole text, however much is shown. */
    QSize sizeHint() const override;
    /** Narrow enough for "…" alone. */
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_full;
};

#pragma once

#include <QtWidgets/QLabel>

/**
 * Plain text wrapped to the label's width in at most a given number of lines; the last line
 * is cut with "…". The label takes the width it is given and never widens its column.
 */
class LineLimitedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maximumLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    /** `text` broken into lines of `width` with "\n", at most `maximumLines`, the last elided. */
    static QString limited(const QString &text, const QFont &font, int width, int maximumLines);

    /** QLabel ties height-for-width to word wrap, which this label does itself. */
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    int m_maximumLines;
    QString m_fullText;
};

#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

/** A symbol drawn in one colour at the height of a font; tests read which symbol it shows. */
class SymbolLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SymbolLabel(QWidget *parent = nullptr);
    SymbolLabel(const QString &symbolName, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    /** An invalid colour draws in the text colour of the application palette. */
    QColor color() const { return m_color; }

    void setSymbol(const QString &symbolName);
    void setColor(const QColor &color);
    /** The symbol's size in points; 0 follows the label's font. */
    void setPointSize(qreal pointSize);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_symbolName;
    QColor m_color;
    qreal m_pointSize = 0;
};

#pragma once

#include <QtWidgets/QAbstractButton>

/** One symbol of the flag symbol grid: mint behind and a petrol edge when chosen. */
class TagIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TagIconButton(const QString &symbolName, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
};

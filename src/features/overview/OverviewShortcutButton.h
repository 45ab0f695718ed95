#pragma once

#include <QtWidgets/QToolButton>

/** A borderless button over the panel's whole width: symbol and title at the leading edge. */
class OverviewShortcutButton : public QToolButton
{
    Q_OBJECT

public:
    OverviewShortcutButton(const QString &title, const QString &symbolName, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_symbolName;
};

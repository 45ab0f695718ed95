#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class SymbolLabel;

/**
 * A large symbol with a title and an optional description, centred in the space given. Laid
 * over a list in the same cell, it comes to the top of its siblings whenever it is shown.
 */
class ContentUnavailableView : public QWidget
{
    Q_OBJECT

public:
    explicit ContentUnavailableView(QWidget *parent = nullptr);
    ContentUnavailableView(const QString &title, const QString &symbolName,
                           const QString &description, QWidget *parent = nullptr);

    void setContent(const QString &title, const QString &symbolName, const QString &description);

    QString title() const;
    QString symbolName() const;
    /** Empty when there is none. */
    QString description() const;

    /** A button under the description that emits actionTriggered(); an empty title hides it. */
    void setActionTitle(const QString &title);
    /** Null until an action is first set. */
    QPushButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void actionTriggered();

protected:
    void showEvent(QShowEvent *event) override;

private:
    SymbolLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_description;
    QPushButton *m_action = nullptr;
};

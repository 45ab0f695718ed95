#pragma once

#include "domain/visits/DurationDraft.h"

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class SymbolLabel;

/**
 * A duration typed as hours and minutes, each in its own field, with a live preview of what
 * the two texts mean and a button that empties both. Nothing is filtered while typing; the
 * preview judges the texts. Two empty fields mean an unknown duration, never 0.
 */
class DurationField : public QWidget
{
    Q_OBJECT

public:
    /** identifier: base of the object names "<identifier>Hours", "…Minutes" and "…Preview". */
    DurationField(const QString &title, const QString &identifier, QWidget *parent = nullptr);

    struct Preview
    {
        QString text;
        /** The texts cannot be read as a duration; shown in orange after a warning symbol. */
        bool isWarning = false;

        friend bool operator==(const Preview &, const Preview &) = default;
    };

    static Preview previewFor(const DurationDraft &draft);
    /** The clear button is offered while either text holds more than blanks. */
    static bool canClear(const DurationDraft &draft);

    DurationDraft draft() const;
    void setDraft(const DurationDraft &draft);

    QLineEdit *hoursField() const { return m_hours; }
    QLineEdit *minutesField() const { return m_minutes; }
    QToolButton *clearButton() const { return m_clear; }
    QString previewText() const;
    bool showsWarning() const;

Q_SIGNALS:
    void draftChanged(const DurationDraft &draft);

private:
    void refresh();

    QLineEdit *m_hours;
    QLineEdit *m_minutes;
    QToolButton *m_clear;
    SymbolLabel *m_warning;
    QLabel *m_preview;
};

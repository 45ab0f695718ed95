#pragma once

#include <QtWidgets/QWidget>

/**
 * A summary of a settings card that follows a source of its own (the sync engine) and is more
 * than one line of text; the card reads it out through summaryText().
 */
class SettingsSummaryView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    /** All its lines, as assistive technologies read them. */
    virtual QString summaryText() const = 0;

Q_SIGNALS:
    void summaryChanged();
};

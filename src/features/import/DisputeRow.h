#pragma once

#include "features/import/DisputeRowContent.h"

#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;

/**
 * One open question of the plan: its title, its detail lines and the picker "Entscheidung".
 * The picker shows what the plan says is chosen; a pick is only reported, by the dispute's id.
 */
class DisputeRow : public QWidget
{
    Q_OBJECT

public:
    explicit DisputeRow(const DisputeRowContent &content, QWidget *parent = nullptr);

    /** New texts in place, so a focused picker keeps its focus. */
    void setContent(const DisputeRowContent &content);
    const DisputeRowContent &content() const { return m_content; }
    QComboBox *picker() const { return m_picker; }

Q_SIGNALS:
    void chosen(const QString &disputeID, const QString &optionID);

private:
    DisputeRowContent m_content;
    QLabel *m_title;
    QVBoxLayout *m_details;
    QComboBox *m_picker;
};

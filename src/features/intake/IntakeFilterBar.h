#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class IntakeListModel;
class QButtonGroup;
class QComboBox;
class QToolButton;

/**
 * The intake list's filter above its rows: the section picker with each section's count, then
 * "Zeitraum", "Tierart" and "Zustand". It writes the whole filter to the list model and shows
 * the model's filter, counts and states again after every change.
 */
class IntakeFilterBar : public QWidget
{
    Q_OBJECT

public:
    IntakeFilterBar(IntakeListModel &model, QWidget *parent = nullptr);

    QList<QToolButton *> sectionButtons() const { return m_sections; }
    QComboBox *periodPicker() const { return m_period; }
    QComboBox *speciesPicker() const { return m_species; }
    QComboBox *statePicker() const { return m_state; }

    /** Shows the model's filter, counts and states. */
    void showModel();

private:
    QComboBox *addPicker(const QString &label);
    void choose();

    IntakeListModel &m_model;
    QButtonGroup *m_sectionGroup;
    QList<QToolButton *> m_sections;
    QComboBox *m_period;
    QComboBox *m_species;
    QComboBox *m_state;
};

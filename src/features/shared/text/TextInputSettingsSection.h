/*
 * Declares a group box whose check boxes mirror stored defaults.
 */
#pragma once

#include <QtWidgets/QGroupBox>

class QCheckBox;
class UserDefaults;

/** The settings card "Texteingabe": the three text-input switches with what they cover. */
class TextInputSettingsSection : public QGroupBox
{
    Q_OBJECT

public:
    explicit TextInputSettingsSection(UserDefaults &defaults, QWidget *parent = nullptr);

    /* Gives the live check box, so toggling it also writes the stored value. */
    QCheckBox *spellCheckingSwitch() const { return m_spellChecking; }
    QCheckBox *autoCorrectionSwitch() const { return m_autoCorrection; }
    QCheckBox *autoCapitalizationSwitch() const { return m_autoCapitalization; }

private:
    void showStored();

    /* Held by reference: the defaults must outlive this card. */
    UserDefaults &m_defaults;
    /* The check boxes belong to the group box through its layout, so they are not deleted here. */
    QCheckBox *m_spellChecking;
    QCheckBox *m_autoCorrection;
    QCheckBox *m_autoCapitalization;
};

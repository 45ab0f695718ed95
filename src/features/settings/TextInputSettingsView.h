#pragma once

#include <QtWidgets/QScrollArea>

class TextInputSettingsSection;
class UserDefaults;

/** The page "Texteingabe": the three text-input switches of this device. */
class TextInputSettingsView : public QScrollArea
{
    Q_OBJECT

public:
    explicit TextInputSettingsView(UserDefaults &defaults, QWidget *parent = nullptr);

    static QString navigationTitle();

    TextInputSettingsSection &section() const { return *m_section; }

private:
    TextInputSettingsSection *m_section;
};

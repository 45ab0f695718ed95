#pragma once

#include "platform/AppearanceMode.h"

#include <QtWidgets/QScrollArea>

class QAbstractButton;
class QButtonGroup;
class UserDefaults;

/**
 * The page "Darstellung": light, dark or as the desktop is, stored for this device and applied
 * to every window at once.
 */
class AppearanceSettingsView : public QScrollArea
{
    Q_OBJECT

public:
    explicit AppearanceSettingsView(UserDefaults &defaults, QWidget *parent = nullptr);

    static QString navigationTitle();
    static QString footer();

    QAbstractButton *segment(AppearanceMode mode) const;

private:
    void showStored();
    void choose(AppearanceMode mode);

    UserDefaults &m_defaults;
    QButtonGroup *m_segments;
};

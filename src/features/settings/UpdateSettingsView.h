/*
 * Declares the scrollable page that holds the update section.
 */
#pragma once

#include <QtWidgets/QScrollArea>

class AppUpdater;
class UpdateSettingsSection;

/** The page "Aktualisierungen". */
class UpdateSettingsView : public QScrollArea
{
    Q_OBJECT

public:
    explicit UpdateSettingsView(AppUpdater &updater, QWidget *parent = nullptr);

    static QString navigationTitle();

    UpdateSettingsSection &section() const { return *m_section; }

private:
    /* Set in the constructor, so section() can dereference it without a check. */
    UpdateSettingsSection *m_section;
};

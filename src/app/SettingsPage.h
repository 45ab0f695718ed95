#pragma once

#include <QtWidgets/QStackedWidget>

class MainSplitModel;
class QPushButton;
class TagManagementView;

/**
 * The settings section of the main window. For now it holds one entry, "Organisation", which
 * opens the page of groups and flags; "Einstellungen" leads back.
 */
class SettingsPage : public QStackedWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(MainSplitModel &model, QWidget *parent = nullptr);

    QPushButton *organisationEntry() const { return m_organisationEntry; }
    QPushButton *backButton() const { return m_back; }
    /** Null until "Organisation" was opened once. */
    TagManagementView *organisationPage() const { return m_organisation; }

    void openOrganisation();
    void showOverview();

private:
    QWidget *overview();
    QWidget *organisationFrame();

    MainSplitModel &m_model;
    QPushButton *m_organisationEntry = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_organisationFrame = nullptr;
    TagManagementView *m_organisation = nullptr;
};

#pragma once

#include <QtWidgets/QStackedWidget>

#include <functional>
#include <vector>

class FormSection;
class MainSplitModel;
class QPushButton;
class SyncEngine;
class TagManagementView;

/**
 * The settings section of the main window: an overview of entries, each opening its page in
 * place with a back bar that leads to "Einstellungen" again. Pages are built when first opened
 * and kept while the window shows the section.
 */
class SettingsPage : public QStackedWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(MainSplitModel &model, QWidget *parent = nullptr);

    /** The entry that opens the page of this title; null when this store has none. */
    QPushButton *entry(const QString &title) const;
    QPushButton *organisationEntry() const { return entry(organisationTitle()); }
    /** The back button of the page shown; null on the overview. */
    QPushButton *backButton() const;
    /** Null until "Organisation" was opened once. */
    TagManagementView *organisationPage() const { return m_organisation; }
    /** The page of this title as last built; null until it was opened. */
    QWidget *page(const QString &title) const;

    /** Opens the page of this title when this store has it. */
    void openPage(const QString &title);
    void openOrganisation() { openPage(organisationTitle()); }
    void showOverview();

    static QString organisationTitle();

private:
    using MakePage = std::function<QWidget *(QWidget *parent)>;
    struct Entry
    {
        QString title;
        QPushButton *button = nullptr;
        MakePage make;
        QWidget *frame = nullptr;
        QWidget *page = nullptr;
        QPushButton *back = nullptr;
    };

    QWidget *overview();
    void addConnectionEntries(FormSection *section);
    QWidget *syncSettings(SyncEngine &engine, QWidget *parent);
    void addEntry(FormSection *section, const QString &symbol, const QString &title, MakePage make);
    void buildFrame(Entry &entry);
    const Entry *find(const QString &title) const;

    MainSplitModel &m_model;
    std::vector<Entry> m_entries;
    TagManagementView *m_organisation = nullptr;
};

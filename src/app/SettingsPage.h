#pragma once

#include "features/settings/SettingsStack.h"

#include <QtCore/QPointer>
#include <QtWidgets/QStackedWidget>

#include <map>
#include <vector>

class FormSection;
class MainSplitModel;
class QPushButton;
class SettingsCard;
class SettingsOverviewModel;
class SyncEngine;
class TagManagementView;
struct SettingsContext;

/**
 * The settings section of the main window: a navigation stack whose root is the overview of
 * cards. A card pushes its page above the overview, a page may push pages of its own; each
 * shows a back bar naming the page below, and the back button, Esc, Alt+Left or Ctrl+[ return
 * to it. A session that carries a notice opens on "Daten & Import", which shows it.
 */
class SettingsPage : public QStackedWidget, public SettingsStack
{
    Q_OBJECT

public:
    explicit SettingsPage(MainSplitModel &model, QWidget *parent = nullptr);
    ~SettingsPage() override;

    SettingsOverviewModel &overviewModel() const { return *m_overview; }

    void push(const QString &title, MakePage make) override;
    /** Returns to the page below; nothing on the overview. */
    void back();
    void showOverview();
    /** Pages above the overview. */
    int depth() const { return int(m_frames.size()); }

    /** The card of this title on the overview; null when this store has none. */
    SettingsCard *entry(const QString &title) const;
    SettingsCard *organisationEntry() const { return entry(organisationTitle()); }
    /** The back button of the page shown; null on the overview. */
    QPushButton *backButton() const;
    /** Null unless "Organisation" is open. */
    TagManagementView *organisationPage() const;
    /** The open page of this title; null when none is open. */
    QWidget *page(const QString &title) const;

    /** Opens the page of this card when this store has it. */
    void openPage(const QString &title);
    void openOrganisation() { openPage(organisationTitle()); }

    static QString organisationTitle();
    static QString localOnlyText();
    static QString pairingSummary();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Frame
    {
        QString title;
        QWidget *frame = nullptr;
        QWidget *page = nullptr;
        QPushButton *back = nullptr;
        QPointer<QWidget> opener;
    };

    SettingsContext context();
    QWidget *buildOverview();
    void addConnectionCards(FormSection *section);
    SettingsCard *addCard(FormSection *section, const QString &symbol, const QString &title,
                          MakePage make);
    QWidget *syncSettings(SyncEngine &engine, QWidget *parent);
    void showSummaries();
    void followOverviewShown();

    MainSplitModel &m_model;
    SettingsOverviewModel *m_overview;
    std::map<QString, SettingsCard *> m_cards;
    std::vector<Frame> m_frames;
    // A widget pointer: the header does not know the page's class.
    QPointer<QWidget> m_organisation;
};

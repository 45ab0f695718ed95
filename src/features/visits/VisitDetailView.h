#pragma once

#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

class CRMRepository;
class LoadStatePlaceholder;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class SalonDayClock;
class TagQuickMenu;
class TrashSyncState;
class VisitCardContent;
class VisitCardModel;

/**
 * The visit card: the tag menu, "Bearbeiten" (Strg+E) and "Besuch löschen …" above the card's
 * content, or the placeholder until the visit is loaded, when it is missing or in the trash. It
 * reads while shown and after every commit, wherever it came from. After a delete it leaves the
 * main window's card; a card window stays and shows the visit in the trash.
 */
class VisitDetailView : public QWidget
{
    Q_OBJECT

public:
    VisitDetailView(CRMRepository &repository, const TrashSyncState &sync, const QUuid &visitID,
                    QWidget *parent = nullptr);
    ~VisitDetailView() override;

    VisitCardModel &model() const { return *m_model; }
    /** "Besuch 01.03.2026" for the window or column; "Besuch" until loaded. */
    QString cardTitle() const;

    TagQuickMenu *tagMenu() const { return m_tagMenu; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    LoadStatePlaceholder *placeholder() const { return m_placeholder; }
    /** Null until the visit was loaded once. */
    VisitCardContent *content() const { return m_content; }

Q_SIGNALS:
    void cardTitleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showState();
    void showDeleteLook();
    void showDeleteFailure();
    void openVisitForm();
    void leaveCard();

    VisitCardModel *m_model;
    SalonDayClock *m_clock;
    QHBoxLayout *m_toolbar;
    TagQuickMenu *m_tagMenu = nullptr;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QStackedWidget *m_stack;
    LoadStatePlaceholder *m_placeholder;
    QScrollArea *m_scroll;
    VisitCardContent *m_content = nullptr;
    QString m_title;
};

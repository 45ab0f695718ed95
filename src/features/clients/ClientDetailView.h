#pragma once

#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

class ClientCardContent;
class ClientCardModel;
class CRMRepository;
class LoadStatePlaceholder;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TagQuickMenu;
class TrashSyncState;

/**
 * The client card: the tag menu, "Bearbeiten" (Strg+E) and "Kunde löschen …" above the card's
 * content, or the placeholder until the client is loaded, when it is missing or in the trash.
 * It reads while shown and after every commit, wherever it came from. After a delete it leaves
 * the main window's card; a card window stays and shows the client in the trash.
 */
class ClientDetailView : public QWidget
{
    Q_OBJECT

public:
    ClientDetailView(CRMRepository &repository, const TrashSyncState &sync, const QUuid &clientID,
                     QWidget *parent = nullptr);
    ~ClientDetailView() override;

    ClientCardModel &model() const { return *m_model; }
    /** The client's name for the window or column; "Kunde" until loaded. */
    QString cardTitle() const;

    TagQuickMenu *tagMenu() const { return m_tagMenu; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    LoadStatePlaceholder *placeholder() const { return m_placeholder; }
    /** Null until the client was loaded once. */
    ClientCardContent *content() const { return m_content; }

Q_SIGNALS:
    void cardTitleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showState();
    void showDeleteLook();
    void showDeleteFailure();
    void openClientForm();
    void openPetForm();
    void leaveCard();

    ClientCardModel *m_model;
    QHBoxLayout *m_toolbar;
    TagQuickMenu *m_tagMenu = nullptr;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QStackedWidget *m_stack;
    LoadStatePlaceholder *m_placeholder;
    QScrollArea *m_scroll;
    ClientCardContent *m_content = nullptr;
    QString m_title;
};

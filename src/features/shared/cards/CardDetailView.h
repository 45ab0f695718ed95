#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class CardModel;
class LoadStatePlaceholder;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TagQuickMenu;

/**
 * The frame of a card: the tag menu, "Bearbeiten" (Strg+E) and the delete button
 * above the card's content, or the placeholder until the record is loaded, when it is missing or
 * in the trash. It reads while shown and after every commit, wherever it came from. After a
 * delete it leaves the main window's card; a card window stays and shows the record in the trash.
 */
class CardDetailView : public QWidget
{
    Q_OBJECT

public:
    ~CardDetailView() override;

    /** The record's name for the window or column; the kind's name until loaded. */
    QString cardTitle() const;

    TagQuickMenu *tagMenu() const { return m_tagMenu; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    LoadStatePlaceholder *placeholder() const { return m_placeholder; }
    /** Puts the focus on the first control of the toolbar once the record is loaded. */
    void takeFocusOnceLoaded();

Q_SIGNALS:
    void cardTitleChanged(const QString &title);

protected:
    /** Takes `model`; `editToolTip` such as "Kunde bearbeiten (Strg+E)". Call showState() last. */
    CardDetailView(CardModel *model, const QString &editToolTip, const QString &deleteTitle,
                   QWidget *parent);

    CardModel &cardModel() const { return *m_cardModel; }
    /** The content of the loaded card, made once. */
    virtual QWidget *makeContent() = 0;
    virtual void openEditForm() = 0;
    void showState();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /** Symbols alone where the titles do not fit beside each other, as at a larger font. */
    void fitToolbar();
    void showDeleteLook();
    void showDeleteFailure();
    void leaveCard();

    CardModel *m_cardModel;
    QHBoxLayout *m_toolbar;
    TagQuickMenu *m_tagMenu = nullptr;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QStackedWidget *m_stack;
    LoadStatePlaceholder *m_placeholder;
    QScrollArea *m_scroll;
    bool m_hasContent = false;
    bool m_takesFocus = false;
    QString m_title;
};

#pragma once

#include "domain/tags/CardTags.h"
#include "features/organisation/tags/TagQuickMenuModel.h"

#include <QtCore/QObject>

#include <memory>
#include <optional>

class TagNoteFormModel;

/**
 * The tag section of a client, pet or visit card: its colour, its groups and flags with their
 * notes and buttons, the flags it inherits, the tag menu and the last failed action. The card
 * hands in its tags and hands in new ones after every revision; the section reads nothing of
 * the card itself. Actions name tags by id, so one that outlives a reload acts on the store.
 */
class CardTagsSectionModel : public QObject
{
    Q_OBJECT

public:
    /** One of the card's own groups or flags. */
    struct Row
    {
        AppliedTag tag;
        /** "Gruppe" or "Flag" */
        QString kindLabel;
        bool editsNote = false;
        /** "Entfernen" or "Hinweis erledigt", with its help text. */
        QString removeTitle;
        QString removeHelp;
    };

    /** A flag of the client or pet above the card. */
    struct InheritedRow
    {
        AppliedTag tag;
        /** "Hinweis vom Kunden", "Hinweis zum Tier" */
        QString origin;
    };

    CardTagsSectionModel(CRMRepository &repository, const SectionOwner &owner, const CardTags &tags,
                         const QString &ownerName, QObject *parent = nullptr);
    ~CardTagsSectionModel() override;

    static QString header();

    CRMRepository &repository() const { return m_repository; }
    const SectionOwner &owner() const { return m_menu.owner(); }
    const CardTags &tags() const { return m_tags; }
    void setTags(const CardTags &tags);

    /** The colour's German label, or "keine". */
    QString colorText() const;
    /** "Keine Gruppen oder Flags." shows only when the card has none, inherited ones included. */
    bool showsNoTags() const;
    /** Groups, then flags. */
    QList<Row> rows() const;
    QList<InheritedRow> inheritedRows() const;

    /** The menu's content at this revision; a failed read shows as the message. */
    TagMenuModel menuModel();
    /** Every button and menu item ends here; a success clears the message. */
    std::optional<QuickTagRequest> run(const TagMenuAction &action);
    /** Takes the definition off the card. */
    void remove(const QUuid &definitionID);
    /** The note form for the card's flag with that assignment; null once the flag is gone. */
    std::unique_ptr<TagNoteFormModel> noteForm(const QUuid &assignmentID) const;

    const std::optional<QString> &message() const { return m_message; }

Q_SIGNALS:
    void messageChanged();
    void tagsChanged();

private:
    void setMessage(std::optional<QString> message);

    CRMRepository &m_repository;
    TagQuickMenuModel m_menu;
    CardTags m_tags;
    std::optional<QString> m_message;
};

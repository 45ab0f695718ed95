#pragma once

#include "features/organisation/tags/CardTagsSectionModel.h"
#include "features/shared/forms/FormSection.h"

class InlineNotice;
class QLabel;
class QToolButton;
class TagMenuButton;

/**
 * "Gruppen, Flags & Farbe" on a client, pet or visit card: the colour, the card's groups and
 * flags with "Ergänzung …" and their remove buttons, the inherited flags, the tag menu and the
 * last failed action. The card hands in new tags with setTags() after every revision. Right
 * click, the Menu key and Shift+F10 in the section open the tag menu.
 */
class CardTagsSection : public FormSection
{
    Q_OBJECT

public:
    CardTagsSection(CRMRepository &repository, const SectionOwner &owner, const CardTags &tags,
                    const QString &ownerName, QWidget *parent = nullptr);

    CardTagsSectionModel &model() const { return *m_model; }
    void setTags(const CardTags &tags) { m_model->setTags(tags); }

    QLabel *colorValue() const { return m_color; }
    TagMenuButton *menuButton() const { return m_menuButton; }
    InlineNotice *messageLine() const { return m_message; }
    /** The rows as shown: the card's own, then the inherited ones. */
    QList<QWidget *> rows() const;
    /** The "Ergänzung …" or remove button of the row with that tag, or null. */
    QToolButton *noteButton(const QUuid &assignmentID) const;
    QToolButton *removeButton(const QUuid &assignmentID) const;

    /** "Ergänzung …": the note sheet for the flag, while it is still on the card. */
    void openNote(const QUuid &assignmentID);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showTags();
    void perform(const TagMenuAction &action);
    QWidget *ownRow(const CardTagsSectionModel::Row &row);
    QWidget *inheritedRow(const CardTagsSectionModel::InheritedRow &row);
    QToolButton *rowButton(const char *name, const QUuid &assignmentID) const;

    CardTagsSectionModel *m_model;
    QLabel *m_color;
    QWidget *m_rows = nullptr;
    TagMenuButton *m_menuButton;
    InlineNotice *m_message;
};

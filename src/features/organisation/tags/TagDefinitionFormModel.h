#pragma once

#include "domain/tags/TagDefinitionDraft.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QUuid>

#include <functional>
#include <optional>

class CRMRepository;

/**
 * One opening of the tag definition form: the draft being edited next to the values as loaded
 * (the baseline the repository merges against). A definition that cannot be read is reported
 * as a load error and cannot be saved, rather than showing an empty group that looks editable.
 */
class TagDefinitionFormModel : public EditFormModel
{
    Q_OBJECT
public:
    /** Reads the definition at once. */
    TagDefinitionFormModel(CRMRepository &repository, const QUuid &definitionID,
                           QObject *parent = nullptr);
    ~TagDefinitionFormModel() override;
    /** New for every model, so a page can tell two openings apart. */
    QUuid id() const { return m_id; }
    QUuid definitionID() const { return m_definitionID; }
    const TagDefinitionDraft &draft() const { return m_draft; }
    const TagDefinitionDraft &baseline() const { return m_baseline; }
    /** Why the definition could not be read; the form is then empty and read-only. */
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** "Flag bearbeiten" */
    QString title() const;
    /** The draft's validation messages, listed under the form. */
    QStringList issues() const;

    bool hasChanges() const override;
    bool canSave() const override;
    /** Merges the draft into the stored definition; false with the German error kept. */
    bool save() override;
    // Edits of the draft; each announces draftChanged() only when the draft changed.
    void setName(const QString &name);
    void setColor(const std::optional<TagColor> &color);
    void setIconName(const QString &iconName);
    void setImportance(const TagImportance &importance);
    void setScope(TagScope scope, bool on);

    // What the form shows for the draft.
    /** The footer of the first section, by kind; empty for a kind of a newer version. */
    QString kindFooter() const;
    /** The name field's placeholder, by kind. */
    QString namePrompt() const;
    /** The flag symbols offered: the 14 choices, then the draft's own when it is another. */
    QStringList iconChoices() const;
    /** The symbol shown as chosen: the draft's, "flag" when none. */
    QString shownIconName() const;
    /** Hint and important, then the draft's importance when this version does not know it. */
    QList<TagImportance> importanceChoices() const;
    /** The importance shown as chosen: the draft's, hint when none. */
    TagImportance shownImportance() const;
    static QString importanceLabel(const TagImportance &importance);
    /** "Weitere Bereiche einer neueren Version bleiben erhalten: …"; none without such scopes. */
    std::optional<QString> unknownScopesText() const;
    /** "Kunde-Karten", "Tier-Karten", "Besuch-Karten" */
    static QString scopeLabel(TagScope scope);
Q_SIGNALS:
    void draftChanged();

private:
    void changeDraft(const std::function<void(TagDefinitionDraft &)> &edit);
    CRMRepository &m_repository;
    QUuid m_id;
    QUuid m_definitionID;
    TagDefinitionDraft m_draft;
    TagDefinitionDraft m_baseline;
    std::optional<QString> m_loadError;
};

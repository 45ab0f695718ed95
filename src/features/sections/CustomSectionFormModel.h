#pragma once

#include "domain/sections/CustomSectionDraft.h"
#include "domain/sections/SectionOwner.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QUuid>

#include <optional>
#include <variant>

class CRMRepository;

/**
 * One opening of the form that adds a section to a card or edits one: the draft next to the
 * values as loaded, which are the baseline the repository merges against. The repository does
 * every check on save; the form only refuses to save what it could not load.
 */
class CustomSectionFormModel : public EditFormModel
{
    Q_OBJECT

public:
    /** What the form does; fixed for the life of the model. */
    class Mode
    {
    public:
        /** A new section at the end of the owner's card. */
        static Mode create(const SectionOwner &owner);
        /** The stored section with that id. */
        static Mode edit(const QUuid &sectionID);

        bool isCreate() const { return std::holds_alternative<SectionOwner>(m_target); }
        /** The card a new section goes to; none when editing. */
        std::optional<SectionOwner> owner() const;
        /** The section being edited; null when creating. */
        QUuid sectionID() const;

        friend bool operator==(const Mode &, const Mode &) = default;

    private:
        explicit Mode(std::variant<SectionOwner, QUuid> target) : m_target(std::move(target)) {}

        std::variant<SectionOwner, QUuid> m_target;
    };

    /** Reads the section at once when editing; a failed read becomes loadErrorMessage(). */
    CustomSectionFormModel(CRMRepository &repository, Mode mode, QObject *parent = nullptr);
    ~CustomSectionFormModel() override;

    /** New for every model, so two openings can be told apart. */
    QUuid id() const { return m_id; }
    const Mode &mode() const { return m_mode; }
    const CustomSectionDraft &draft() const { return m_draft; }
    const CustomSectionDraft &original() const { return m_original; }
    /** Why the section could not be read; the form is then empty and cannot be saved. */
    const std::optional<QString> &loadErrorMessage() const { return m_loadErrorMessage; }
    /** "Neuer Abschnitt" or "Abschnitt bearbeiten". */
    QString title() const;

    void setTitle(const QString &title);
    void setText(const QString &text);

    /** Exact comparison: a trailing space or line break is a change. */
    bool hasChanges() const override;
    bool canSave() const override;
    /** Creates or merges through the repository; false with the German error kept. */
    bool save() override;

Q_SIGNALS:
    void draftChanged();

private:
    void changeDraft(const CustomSectionDraft &draft);

    CRMRepository &m_repository;
    QUuid m_id;
    Mode m_mode;
    CustomSectionDraft m_draft;
    CustomSectionDraft m_original;
    std::optional<QString> m_loadErrorMessage;
};

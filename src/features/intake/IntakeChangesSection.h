#pragma once

#include "features/intake/IntakeChangesContent.h"
#include "features/shared/forms/FormSection.h"

#include <optional>

class IntakeCardModel;

/**
 * The changes section: the calendar change, suggested field values and proposed pet facts. Follows the card model's changed() by itself; the card shows it only while
 * the model's showsChangesSection() holds.
 */
class IntakeChangesSection : public FormSection
{
    Q_OBJECT

public:
    explicit IntakeChangesSection(IntakeCardModel &model, QWidget *parent = nullptr);
    ~IntakeChangesSection() override;

private:
    void rebuild();
    /** The blocks' widgets, made anew only when what they show changed. */
    QWidget *makeBlocks(const IntakeChangesContent::Blocks &blocks);
    QWidget *makeCalendarChange(const IntakeChangesContent::CalendarChange &change, QWidget *parent);
    QWidget *makeSuggestion(const IntakeChangesContent::Suggestion &suggestion, QWidget *parent);
    QWidget *makeFact(const IntakeChangesContent::Fact &fact, QWidget *parent);

    IntakeCardModel &m_model;
    QWidget *m_host;
    QWidget *m_blocks = nullptr;
    std::optional<IntakeChangesContent::Blocks> m_shown;
};

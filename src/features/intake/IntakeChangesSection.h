#pragma once

#include "features/shared/widgets/FormSection.h"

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

    IntakeCardModel &m_model;
};

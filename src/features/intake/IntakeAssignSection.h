#pragma once

#include "features/shared/widgets/FormSection.h"

class IntakeCardModel;

/**
 * The assignment section: candidates, the client and pet pickers, the new-client path and the other decisions. Follows the card model's changed() by itself; the card shows it only while
 * the model's showsAssignSection() holds.
 */
class IntakeAssignSection : public FormSection
{
    Q_OBJECT

public:
    explicit IntakeAssignSection(IntakeCardModel &model, QWidget *parent = nullptr);
    ~IntakeAssignSection() override;

private:
    void rebuild();

    IntakeCardModel &m_model;
};

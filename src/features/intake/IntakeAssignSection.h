#pragma once

#include "domain/intake/IntakeCandidateCard.h"
#include "features/intake/IntakeAssignContent.h"
#include "features/shared/forms/FormSection.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class FlowLayout;
class InlineNotice;
class IntakeActionButton;
class IntakeCardModel;
class QComboBox;
class QLabel;
class QPushButton;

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
    /** What the candidate rows show; they are made anew only when it changes. */
    struct CandidatesShown
    {
        QList<IntakeCandidateCard> cards;
        QList<bool> prominent;
        std::optional<QString> error;

        friend bool operator==(const CandidatesShown &, const CandidatesShown &) = default;
    };

    void rebuild();
    void showCandidates(const CandidatesShown &shown);
    QWidget *makeCandidateRow(const IntakeCandidateCard &card, bool prominent, QWidget *parent);
    void showPickers();
    void showOtherButtons(const QList<IntakeAssignContent::Button> &buttons);
    void decide(const IntakeAssignContent::Button &button);
    void askForNewClient();

    IntakeCardModel &m_model;

    QWidget *m_candidatesHost;
    QWidget *m_candidates = nullptr;
    std::optional<CandidatesShown> m_candidatesShown;

    QComboBox *m_clients;
    QList<IntakeAssignContent::Option> m_clientOptions;
    QLabel *m_petsLabel;
    QComboBox *m_pets;
    QList<IntakeAssignContent::Option> m_petOptions;
    InlineNotice *m_sameNamedWarning;
    QPushButton *m_useChosenClient;

    IntakeActionButton *m_newClient;
    QWidget *m_otherButtonsHost;
    FlowLayout *m_otherButtonsLayout;
    QList<IntakeAssignContent::Button> m_otherButtons;
};

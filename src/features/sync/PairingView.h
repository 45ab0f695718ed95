#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QScrollArea>

class FormSection;
class InlineNotice;
class PairingScreenModel;
class QLabel;
class QLineEdit;
class QPushButton;
class SymbolLabel;

/**
 * The page that pairs the open store with a salon server: the invitation code, what the
 * checked invitation describes, the finished pairing and the last message. It shows
 * PairingScreenModel.
 */
class PairingView : public QScrollArea
{
    Q_OBJECT

public:
    /** Takes `model` over. */
    explicit PairingView(PairingScreenModel *model, QWidget *parent = nullptr);
    ~PairingView() override;

    static QString navigationTitle();

    PairingScreenModel &model() const { return *m_model; }

private:
    QWidget *codeSection();
    QWidget *invitationSection();
    QWidget *doneSection();
    QWidget *messageSection();
    void showModel();
    void showInvitationRows();

    PairingScreenModel *m_model;
    QLineEdit *m_code = nullptr;
    QPushButton *m_check = nullptr;
    FormSection *m_invitation = nullptr;
    /** Label and value of each row shown, in order. */
    QStringList m_invitationTexts;
    QPushButton *m_connect = nullptr;
    FormSection *m_done = nullptr;
    SymbolLabel *m_doneSymbol = nullptr;
    QLabel *m_doneTitle = nullptr;
    QLabel *m_doneServer = nullptr;
    QPushButton *m_reopen = nullptr;
    FormSection *m_messageSection = nullptr;
    InlineNotice *m_message = nullptr;
};

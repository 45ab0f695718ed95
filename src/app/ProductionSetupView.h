#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class AppSession;
class NoticePanel;
class QPushButton;

/**
 * The first start on a machine without a production store: explains the two situations and
 * creates the empty store only after the user confirms.
 */
class ProductionSetupView : public QWidget
{
    Q_OBJECT

public:
    ProductionSetupView(const QString &locationDescription, AppSession *session,
                        QWidget *parent = nullptr);
    ~ProductionSetupView() override;

    NoticePanel *panel() const { return m_panel; }
    QPushButton *setupButton() const { return m_setupButton; }

private:
    void confirmSetup();

    QPointer<AppSession> m_session;
    NoticePanel *m_panel;
    QPushButton *m_setupButton;
};

/*
 * Explains a missing production store in a NoticePanel and lets its button start the setup. A
 * click leads to confirmSetup, which asks first and calls the session only from the callback that
 * receives the answer.
 */
#include "app/ProductionSetupView.h"

#include "app/NoticePanel.h"
#include "features/session/AppSession.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

// The button comes from the panel, so m_panel must be declared before m_setupButton in the class:
// members are initialised in that order.
ProductionSetupView::ProductionSetupView(const QString &locationDescription, AppSession *session,
                                         QWidget *parent)
    : QWidget(parent),
      m_session(session),
      m_panel(new NoticePanel(
          u"Keine Produktivdatenbank auf diesem Gerät"_s, u"externaldrive.badge.questionmark"_s,
          {u"Auf diesem Gerät ist noch keine Kundendatenbank eingerichtet. Wenn dies ein "
           u"weiteres Gerät ist, legen Sie eine neue, leere Installation an und geben danach den "
           u"Gerätezugang ein – die Kundendaten werden dann vom Server geladen."_s,
           u"Wenn auf diesem Gerät schon mit der Kundendatenbank gearbeitet wurde, bitte NICHT "
           u"neu einrichten, sondern die App beenden und das Problem prüfen lassen."_s},
          locationDescription, this)),
      m_setupButton(m_panel->addAction(u"Neue Installation einrichten …"_s))
{
    auto *layout = new QVBoxLayout(this);
    // The panel brings its own margin of 24 pixels.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    connect(m_setupButton, &QPushButton::clicked, this, &ProductionSetupView::confirmSetup);
}

ProductionSetupView::~ProductionSetupView() = default;

// A session that is null or already destroyed turns a confirmed answer into nothing. Should the
// call change the session's state, MainWindow rebuilds in a queued call, so this view is not
// replaced in the middle of the callback.
void ProductionSetupView::confirmSetup()
{
    MessageBox::askDestructive(
        this, u"Neue, leere Installation anlegen?"_s,
        u"Es wird eine leere Datenbank angelegt. Die Kundendaten kommen erst nach Eingabe des "
        u"Gerätezugangs vom Server."_s,
        u"Neue Installation anlegen"_s, u"Abbrechen"_s,
        [view = QPointer<ProductionSetupView>(this)](bool confirmed) {
            // The view may have gone with its window while the question was open.
            if (confirmed && view && view->m_session)
                view->m_session->createProductionStore();
        });
}

#include "moc_ProductionSetupView.cpp"

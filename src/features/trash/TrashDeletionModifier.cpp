/*
 * Turns the flow's two signals into message boxes and leads the answers back to it. Both signals
 * also fire when their state is cleared, so each slot reads the flow first and opens nothing if it
 * finds nothing. The callbacks hold guarded pointers, as a box may be answered after the flow is
 * gone.
 */
#include "features/trash/TrashDeletionModifier.h"

#include "features/shared/widgets/MessageBox.h"
#include "features/trash/TrashDeletionFlow.h"

#include <QtWidgets/QWidget>

TrashDeletionFlow *TrashDeletionModifier::attach(QWidget *host, CRMRepository &repository,
                                                 const TrashSyncState &sync)
{
    // Both objects are children of the host, so the returned pointer is borrowed and ends with it.
    auto *flow = new TrashDeletionFlow(repository, sync, host);
    new TrashDeletionModifier(*flow, host);
    return flow;
}

TrashDeletionModifier::TrashDeletionModifier(TrashDeletionFlow &flow, QWidget *host)
    : QObject(host), m_flow(flow), m_host(host)
{
    connect(&flow, &TrashDeletionFlow::requestChanged, this, &TrashDeletionModifier::askForRequest);
    connect(&flow, &TrashDeletionFlow::failureChanged, this, &TrashDeletionModifier::showFailure);
}

void TrashDeletionModifier::askForRequest()
{
    // A question whose request is no longer pending is stale; its answer is ignored below.
    if (m_question && m_question->isVisible())
        m_question->close();
    const auto &request = m_flow.request();
    if (!request)
        return;
    QPointer<TrashDeletionFlow> flow(&m_flow);
    m_question = MessageBox::askDestructive(
        m_host, m_flow.confirmationTitle(), m_flow.confirmationMessage(),
        TrashDeletionFlow::confirmButtonText(), TrashDeletionFlow::cancelButtonText(),
        [flow, shown = *request](bool confirmed) {
            // An empty request differs from any shown one, so a box closed after confirm() does
            // nothing more. With A shown and B pending by now, a late yes to A moves neither.
            if (!flow || flow->request() != shown)
                return;
            if (confirmed)
                flow->confirm(shown);
            else
                flow->dismissRequest();
        });
}

void TrashDeletionModifier::showFailure()
{
    const auto &failure = m_flow.failure();
    if (!failure)
        return;
    m_alert = MessageBox::notice(m_host, TrashDeletionFlow::failureTitle(), *failure,
                                 [flow = QPointer<TrashDeletionFlow>(&m_flow)] {
                                     if (flow)
                                         flow->dismissFailure();
                                 });
}

#include "moc_TrashDeletionModifier.cpp"

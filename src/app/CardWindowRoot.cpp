/*
 * Hosts one card in a window and follows the session behind it. The constructor connects the
 * session's signals and builds the first content; after that, generation and state changes ask for
 * a queued rebuild, which swaps the content when the generation it was built for no longer fits. A
 * change of store selection closes the window instead. On closing, the frame goes to the settings
 * under a name shared by cards of one kind.
 */
#include "app/CardWindowRoot.h"

#include "app/AppMenuBar.h"
#include "app/CardWindowContent.h"
#include "features/session/AppSession.h"
#include "features/shared/navigation/CardPathView.h"
#include "features/shared/navigation/DetailRouteView.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "platform/UserDefaults.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString cardWindowTitle = u"Karte"_s;

QString cardWindowGeometryName(DetailRoute::Kind kind)
{
    return u"card."_s + enumRawValue(kind);
}

} // namespace

CardWindowRoot::CardWindowRoot(std::optional<DetailRoute> route, AppSession *session,
                               OpenWindow openWindow, QWidget *parent)
    : QWidget(parent), m_route(std::move(route)), m_session(session),
      m_openWindow(std::move(openWindow)), m_menuBar(AppMenuBar::forCardWindow(this))
{
    setWindowTitle(cardWindowTitle);
    setMinimumSize(480, 480);
    resize(defaultSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(m_menuBar);
    if (m_session) {
        connect(m_session, &AppSession::generationChanged, this, &CardWindowRoot::scheduleRebuild);
        connect(m_session, &AppSession::stateChanged, this, &CardWindowRoot::scheduleRebuild);
        connect(m_session, &AppSession::selectionChanged, this, &CardWindowRoot::selectionChanged);
    }
    rebuild();
}

CardWindowRoot::~CardWindowRoot() = default;

void CardWindowRoot::showEvent(QShowEvent *event)
{
    // The store is noted at the first show and kept through later hiding and showing. Until then
    // m_openedIn is empty and selectionChanged leaves the window open.
    if (!m_openedIn && m_session)
        m_openedIn = m_session->selection();
    QWidget::showEvent(event);
}

void CardWindowRoot::closeEvent(QCloseEvent *event)
{
    keepGeometry();
    QWidget::closeEvent(event);
}

std::optional<QByteArray> CardWindowRoot::keptGeometry() const
{
    if (!m_route || !m_session)
        return std::nullopt;
    return m_session->defaults().data(UserDefaults::windowGeometry, cardWindowGeometryName(m_route->kind()));
}

void CardWindowRoot::keepGeometry() const
{
    if (m_route && m_session)
        m_session->defaults().setData(UserDefaults::windowGeometry, cardWindowGeometryName(m_route->kind()),
                                      saveGeometry());
}

void CardWindowRoot::scheduleRebuild()
{
    // The session may be reopening on behalf of a view of this very window.
    if (std::exchange(m_rebuildScheduled, true))
        return;
    // Queued so the old content is not deleted in the middle of the session's signal. The flag
    // stays set until rebuild runs, so a state and a generation change in one turn give one
    // rebuild.
    QMetaObject::invokeMethod(this, &CardWindowRoot::rebuild, Qt::QueuedConnection);
}

void CardWindowRoot::rebuild()
{
    m_rebuildScheduled = false;
    std::shared_ptr<AppDependencies> dependencies;
    if (m_route && m_session)
        dependencies = m_session->state().dependencies();
    const std::optional<int> generation =
        dependencies ? std::optional<int>(m_session->generation()) : std::nullopt;
    // Both sides are empty at the first call when no store is open, so m_built makes sure the
    // placeholder is still built then. Later an unchanged generation, or a store that is still
    // closed, keeps the content as it is.
    if (m_built && generation == m_contentGeneration)
        return;
    m_built = true;
    m_contentGeneration = generation;

    delete m_content;
    if (dependencies) {
        auto *content = new CardWindowContent(*m_route, std::move(dependencies), m_openWindow, this);
        connect(content, &CardWindowContent::cardTitleChanged, this, &QWidget::setWindowTitle);
        // Set by hand because the connection above misses a title the content settled on during
        // its construction.
        setWindowTitle(content->pathView()->card() ? content->pathView()->card()->cardTitle()
                                                   : cardWindowTitle);
        m_content = content;
    } else {
        setWindowTitle(cardWindowTitle);
        m_content = new ContentUnavailableView(u"Karte nicht verfügbar"_s, u"macwindow"_s,
                                               u"Die Kundendatenbank ist nicht geöffnet."_s, this);
    }
    layout()->addWidget(m_content);
    m_content->show();
}

void CardWindowRoot::selectionChanged()
{
    if (m_route && m_openedIn && m_session && m_session->selection() != *m_openedIn)
        close();
}

#include "moc_CardWindowRoot.cpp"

#pragma once

#include "domain/navigation/DetailRoute.h"
#include "persistence/stores/StoreSelection.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppMenuBar;
class AppSession;

/**
 * A card window. It belongs to the store it was opened in: switching to another store closes
 * it, while a reopening of the same store starts its card stack over on its root route. Without
 * an open store it says so instead of failing.
 */
class CardWindowRoot : public QWidget
{
    Q_OBJECT

public:
    using OpenWindow = std::function<void(const DetailRoute &)>;

    static constexpr QSize defaultSize{620, 760};

    CardWindowRoot(std::optional<DetailRoute> route, AppSession *session, OpenWindow openWindow,
                   QWidget *parent = nullptr);
    ~CardWindowRoot() override;

    const std::optional<DetailRoute> &route() const { return m_route; }
    std::optional<StoreSelection> openedIn() const { return m_openedIn; }
    /** The generation the shown content was built for; absent while unavailable. */
    std::optional<int> contentGeneration() const { return m_contentGeneration; }
    QWidget *content() const { return m_content; }
    AppMenuBar *menuBar() const { return m_menuBar; }

    /** The frame the last closed window of this kind of card had; absent before the first. */
    std::optional<QByteArray> keptGeometry() const;
    /** Hands this window's frame to the settings, for the next window of its kind of card. */
    void keepGeometry() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void selectionChanged();

    std::optional<DetailRoute> m_route;
    QPointer<AppSession> m_session;
    OpenWindow m_openWindow;
    std::optional<StoreSelection> m_openedIn;
    std::optional<int> m_contentGeneration;
    bool m_rebuildScheduled = false;
    bool m_built = false;
    QWidget *m_content = nullptr;
    AppMenuBar *m_menuBar;
};

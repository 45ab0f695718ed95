#pragma once

#include "domain/navigation/DetailRoute.h"
#include "domain/navigation/SidebarSection.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <optional>

/**
 * What the main window shows: the sidebar section, the entry selected in its list and the cards
 * pushed above that entry. Main thread only. Every field signals only on a real change.
 *
 * The sidebar and list bindings pass allowsClearing = false, so the platform's list cannot
 * empty the navigation on its own; true is passed only where the selected record has gone.
 */
class MainNavigation : public QObject
{
    Q_OBJECT

public:
    explicit MainNavigation(std::optional<SidebarSection> section, QObject *parent = nullptr);

    std::optional<SidebarSection> section() const { return m_section; }
    std::optional<DetailRoute> selection() const { return m_selection; }
    /** Oldest first; the card column shows the last one, or the selection's card when empty. */
    const QList<DetailRoute> &detailPath() const { return m_detailPath; }
    /** Rises on every refused clearing, so the views redraw the kept section and entry. */
    qint64 keptSelectionToken() const { return m_keptSelectionToken; }

    /**
     * The same section keeps the selection and card stack; another section replaces them with
     * nothing; no section clears everything only when allowed, else raises the kept token.
     */
    void selectSection(std::optional<SidebarSection> section, bool allowsClearing);
    /** The same entry keeps the card stack; another entry empties it; no entry as above. */
    void selectEntry(std::optional<DetailRoute> route, bool allowsClearing);
    /** Drops the top card; nothing on an empty stack. */
    void goBack();

    /** Card links push onto the stack; the intake list replaces it with one linked card. */
    void push(const DetailRoute &route);
    void setDetailPath(const QList<DetailRoute> &path);

Q_SIGNALS:
    void sectionChanged();
    void selectionChanged();
    void detailPathChanged();
    void keptSelectionTokenChanged();

private:
    void setSection(std::optional<SidebarSection> section);
    void setSelection(std::optional<DetailRoute> route);
    void keepSelection();

    std::optional<SidebarSection> m_section;
    std::optional<DetailRoute> m_selection;
    QList<DetailRoute> m_detailPath;
    qint64 m_keptSelectionToken = 0;
};

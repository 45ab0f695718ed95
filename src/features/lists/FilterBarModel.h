#pragma once

#include "base/time/CalendarDate.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListKind.h"
#include "domain/lists/SavedListView.h"
#include "domain/navigation/SidebarSection.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "features/lists/FilterBarChip.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <optional>

class ListStateStore;

/**
 * What the filter bar above the client, pet or visit list shows and does, without widgets: the
 * controls of its list kind with their labels, help texts and menu entries, the chips, the
 * result text and the saved views. Every user action reads the filter, changes it and writes it
 * back exactly once.
 *
 * The filter is the store's filter of the bar's kind, or without a store one the model keeps
 * itself (never persisted). changed() fires whenever anything shown may differ.
 */
class FilterBarModel : public QObject
{
    Q_OBJECT

public:
    struct SpeciesSegment
    {
        QString title;
        SpeciesFilter species;
        bool checked;
    };

    FilterBarModel(ListKind kind, ListStateStore *store, CalendarDate today, QObject *parent = nullptr);

    ListKind kind() const { return m_kind; }
    const ListFilter &filter() const;
    /** One write of the whole filter. */
    void setFilter(const ListFilter &filter);

    /** The definitions the tag menus offer, in the order given. */
    void setDefinitions(const QList<TagDefinitionRecord> &definitions);
    void setCounts(int resultCount, int undatedCount);
    /** While the list's data is being read its count says so instead of a number. */
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    /** The screen's way to the entries without visit date; none hides the button. */
    void setShowUndatedAction(std::function<void()> action);
    CalendarDate today() const { return m_today; }
    /** The salon's day the period texts are made for. */
    void setToday(CalendarDate today);

    QList<SpeciesSegment> speciesSegments() const;
    static QString speciesHelp();
    void setSpecies(SpeciesFilter species);

    /** "calendar" with the period label, after "Besuch im Zeitraum: " on clients and pets. */
    QString periodLabel() const;
    QString periodHelp() const;
    QList<MenuEntry> periodMenu();
    /** The preset without bounds; any preset but all also ends "Nur ohne Besuchsdatum". */
    void choosePeriod(PeriodPreset preset);
    void setPeriod(const PeriodSelection &period);

    /** "Gruppen", or "Gruppen (2)" with two selected. */
    QString tagMenuLabel(const TagKind &kind) const;
    QString tagMenuHelp(const TagKind &kind) const;
    QList<MenuEntry> tagMenu(const TagKind &kind);
    void toggleTag(const QUuid &id, const TagKind &kind);
    /** Empties the kind's selection, ids without a definition included. */
    void clearTags(const TagKind &kind);

    QList<MenuEntry> moreMenu();
    void setOtherSpecies(bool on);
    void setWithoutVisits(bool on);
    void setIncludeInheritedFlags(bool on);
    void setOwnerGroup(const QUuid &id, bool on);
    void setStatus(const QString &raw, bool on);
    void setPayment(const QString &raw, bool on);
    void setAmountKnown(std::optional<bool> known);
    /** Switched on, it also sets the period to everything. */
    void setUndatedOnly(bool on);

    /** "Sortierung" on clients and pets, "Gruppieren" on visits. */
    QString orderTitle() const;
    /** The chosen order's or grouping's text. */
    QString orderValue() const;
    QList<MenuEntry> orderMenu();

    /** The store's saved views of this list, in stored order. */
    QList<SavedListView> views() const;
    QList<MenuEntry> viewsMenu();
    bool canSaveViews() const { return !m_store.isNull(); }
    /** Replaces the whole filter, order and search text included. */
    void applyView(const QUuid &id);
    void deleteView(const QUuid &id);
    /** The store trims the name and saves nothing for a blank one. */
    void saveView(const QString &name);

    bool canReset() const;
    /** Drops every condition and keeps the order and grouping. */
    void reset();

    QString resultText() const;
    QList<FilterBarChip> chips() const;
    void removeChip(const QString &id);

    bool showsUndatedButton() const;
    QString undatedText() const;
    static QString undatedHelp();
    void showUndated();

    /** Where the visit list's return chip leads; none on other lists or without a store. */
    std::optional<SidebarSection> returnSection() const;

Q_SIGNALS:
    void changed();
    /** After every write of the filter, also one that changes nothing. */
    void filterWritten();
    /** "Von – Bis …" was chosen: the screen opens the custom period editor. */
    void customPeriodRequested();
    /** "Ansicht speichern …" was chosen: the screen asks for the name. */
    void saveViewRequested();

private:
    void update(const std::function<void(ListFilter &)> &change);
    QList<TagDefinitionRecord> offered(const TagKind &kind, TagScope scope) const;
    MenuEntry toggleEntry(const QString &title, bool on, std::function<void(bool)> trigger) const;

    ListKind m_kind;
    QPointer<ListStateStore> m_store;
    ListFilter m_ownFilter;
    QList<TagDefinitionRecord> m_definitions;
    int m_resultCount = 0;
    int m_undatedCount = 0;
    bool m_loading = false;
    std::function<void()> m_showUndated;
    CalendarDate m_today;
};

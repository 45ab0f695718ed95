#pragma once

#include "base/time/CalendarDate.h"
#include "domain/lists/ListFilter.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

// Shared by the filter bar's model and widget tests.

/** Wednesday, 18 March 2026. */
inline CalendarDate filterBarToday()
{
    return *CalendarDate::fromYearMonthDay(2026, 3, 18);
}

/** Ids whose text order is their number's order. */
inline QUuid filterBarID(int number)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(number, 12, 10, QChar(u'0')));
}

inline TagDefinitionRecord filterBarTag(int number, TagKindValue kind, const QString &name,
                                        const QStringList &scopes, bool archived = false)
{
    TagDefinitionRecord definition;
    definition.id = filterBarID(number);
    definition.kind = kind;
    definition.name = name;
    definition.scopeRaw = scopes;
    definition.isArchived = archived;
    return definition;
}

/** The entry at a path of titles, or null. */
inline const MenuEntry *filterBarEntry(const QList<MenuEntry> &entries, const QStringList &path)
{
    for (const MenuEntry &entry : entries) {
        if (entry.title != path.first())
            continue;
        return path.size() == 1 ? &entry : filterBarEntry(entry.children, path.mid(1));
    }
    return nullptr;
}

/** Titles in order; separators as "-", checked entries marked "✓ ", disabled ones "(…)". */
inline QStringList filterBarTitles(const QList<MenuEntry> &entries)
{
    QStringList titles;
    for (const MenuEntry &entry : entries) {
        if (entry.kind == MenuEntry::Kind::Separator)
            titles.append(QStringLiteral("-"));
        else if (!entry.enabled)
            titles.append(QStringLiteral("(") + entry.title + QStringLiteral(")"));
        else
            titles.append((entry.checked ? QStringLiteral("✓ ") : QString()) + entry.title);
    }
    return titles;
}

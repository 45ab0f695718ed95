/*
 * Turns phone numbers and e-mail addresses into entries that each put one value on the clipboard.
 * copyItems() shapes a group by its number of values, and entries() joins both groups with no
 * separator between them.
 */
#include "features/shared/menus/ContactCopyMenuItems.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

using namespace Qt::StringLiterals;

QList<MenuEntry> ContactCopyMenuItems::entries(const ContactCopyChoices &choices)
{
    return copyItems(u"Telefon kopieren"_s, choices.phones)
           + copyItems(u"E-Mail kopieren"_s, choices.emails);
}

void ContactCopyMenuItems::addTo(QMenu *menu, const ContactCopyChoices &choices)
{
    MenuEntry::fill(menu, entries(choices));
}

QList<MenuEntry> ContactCopyMenuItems::copyItems(const QString &title, const QStringList &values)
{
    // The returned function holds its own copy of the value, since it runs on a later click, when
    // the list may be gone.
    auto copy = [](const QString &value) { return [value] { copyToClipboard(value); }; };
    if (values.isEmpty())
        return {};
    if (values.size() == 1)
        return {MenuEntry::action(title + u" ("_s + values.first() + u')', copy(values.first()))};
    QList<MenuEntry> each;
    // Two numbers give one submenu with two entries, each titled with the bare number.
    for (const QString &value : values)
        each.append(MenuEntry::action(value, copy(value)));
    return {MenuEntry::submenu(title, each)};
}

void ContactCopyMenuItems::copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

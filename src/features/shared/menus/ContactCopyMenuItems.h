#pragma once

#include "features/shared/menus/MenuEntry.h"

#include "domain/clients/ContactCopyChoices.h"

/** The menu entries that copy a client's phone numbers and e-mail addresses. */
class ContactCopyMenuItems
{
public:
    ContactCopyMenuItems() = delete;

    /** The phone group, then the e-mail group. */
    static QList<MenuEntry> entries(const ContactCopyChoices &choices);
    static void addTo(QMenu *menu, const ContactCopyChoices &choices);

    /**
     * Nothing for no values; one entry "<title> (<value>)" for one; a submenu titled title
     * listing the values for more.
     */
    static QList<MenuEntry> copyItems(const QString &title, const QStringList &values);
    /** Replaces whatever the clipboard held with the text alone. */
    static void copyToClipboard(const QString &text);
};

/*
 * Checks the menu entries offered for tags and for copying contact details, and the alert shown
 * when a menu action fails. A TagMenuModel goes in and a tree of MenuEntry values comes out, which
 * the tests read by title, check mark and symbol without opening a menu. Triggering an entry calls
 * back with a TagMenuAction, which the fixture collects in performed for comparison. Where the
 * behaviour of real actions matters, the same model is put into a QMenu instead.
 */
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/menus/ContactCopyMenuItems.h"
#include "features/shared/menus/ContextMenuFailureAlert.h"
#include "features/shared/menus/TagContextMenuItems.h"
#include "features/shared/widgets/MessageBox.h"

#include "domain/tags/TagIcon.h"

#include "support/TestSupport.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using CardContextMenuKind = MenuEntry::Kind;

TagDefinitionRecord definition(TagKindValue kind, const QString &name,
                               std::optional<QString> icon = std::nullopt)
{
    TagDefinitionRecord record;
    // A new id for each record, so two definitions with the same name remain distinct when
    // toggled.
    record.id = QUuid::createUuid();
    record.kind = kind;
    record.name = name;
    record.iconName = std::move(icon);
    return record;
}

// Active holds the ids of the flags and groups that are set; the colour is passed separately, with
// nullopt for none.
TagMenuModel model(std::optional<TagColor> activeColor, QList<TagDefinitionRecord> flags = {},
                   QList<TagDefinitionRecord> groups = {}, QSet<QUuid> active = {})
{
    TagMenuModel menu(SectionOwner::client(QUuid::createUuid()), {}, {});
    menu.activeColor = std::move(activeColor);
    menu.flags = std::move(flags);
    menu.groups = std::move(groups);
    menu.active = std::move(active);
    return menu;
}

/** Titles as they read, with "—" for a separator. */
QStringList titles(const QList<MenuEntry> &entries)
{
    QStringList result;
    for (const MenuEntry &entry : entries)
        result.append(entry.kind == CardContextMenuKind::Separator ? u"—"_s : entry.title);
    return result;
}

class TagMenu : public testing::Test
{
protected:
    QList<MenuEntry> build(const TagMenuModel &menu)
    {
        // The callback captures the fixture, so the entries must not be triggered after the test
        // has ended.
        return TagContextMenuItems::entries(menu, [this](const TagMenuAction &action) {
            performed.append(action);
        });
    }

    QList<TagMenuAction> performed;
};

TEST_F(TagMenu, WithoutColourNothingIsCheckedAndClearingIsOff)
{
    const QList<MenuEntry> entries = build(model(std::nullopt));
    EXPECT_EQ(titles(entries), (QStringList{u"Farbe"_s, u"Flags"_s, u"Gruppe"_s}));
    // A reference into entries, which must stay alive as long as it is used.
    const QList<MenuEntry> &colors = entries[0].children;
    EXPECT_EQ(titles(colors), (QStringList{u"Rot"_s, u"Orange"_s, u"Gelb"_s, u"Grün"_s, u"Blau"_s,
                                           u"Violett"_s, u"Grau"_s, u"—"_s, u"Keine Farbe"_s}));
    for (const MenuEntry &entry : colors)
        EXPECT_FALSE(entry.checked) << entry.title.toStdString();
    // The last entry clears the colour, which makes no sense while none is set.
    EXPECT_FALSE(colors.last().enabled);
    EXPECT_EQ(titles(entries[1].children), QStringList{u"Neues Flag …"_s});
    EXPECT_EQ(titles(entries[2].children), QStringList{u"Neue Gruppe …"_s});
}

TEST_F(TagMenu, ColourOutsideThePaletteStillNamesItself)
{
    // Teal is not among the seven colours on offer, so nothing can be checked, but the title still
    // names it and clearing is possible.
    const QList<MenuEntry> entries = build(model(TagColor(TagColorValue::Teal)));
    EXPECT_EQ(entries[0].title, u"Farbe: Türkis"_s);
    for (const MenuEntry &entry : entries[0].children)
        EXPECT_FALSE(entry.checked);
    EXPECT_TRUE(entries[0].children.last().enabled);
}

TEST_F(TagMenu, ColourChoicesSendSetColor)
{
    QMenu menu;
    TagContextMenuItems::addTo(&menu, model(TagColor(TagColorValue::Blue)),
                               [this](const TagMenuAction &action) { performed.append(action); });
    QMenu *colors = menu.actions().at(0)->menu();
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->title(), u"Farbe: Blau"_s);
    const QList<QAction *> actions = colors->actions();
    // Index 4 is Blau, after Rot, Orange, Gelb and Grün.
    QAction *blue = actions.at(4);
    ASSERT_TRUE(blue->isChecked());

    // Triggering a checked QAction normally unchecks it. Choosing the current colour again must
    // leave the mark in place and send no action.
    blue->trigger();
    EXPECT_TRUE(blue->isChecked());
    EXPECT_TRUE(performed.isEmpty());

    actions.at(0)->trigger();
    actions.last()->trigger();
    // First Rot, then the last entry, whose missing colour means that the colour is removed.
    EXPECT_EQ(performed, (QList<TagMenuAction>{{TagMenuAction::SetColor{TagColorValue::Red}},
                                               {TagMenuAction::SetColor{std::nullopt}}}));
}

TEST_F(TagMenu, FlagsAndGroupsToggleBothWaysAndOfferCreation)
{
    const auto biter = definition(TagKindValue::Flag, u"Beißt"_s, u"hand.raised"_s);
    // A name of nothing but white space is shown as "Ohne Namen", and the icon name "rocket" gives
    // way to the plain flag symbol.
    const auto blank = definition(TagKindValue::Flag, u"  \n"_s, u"rocket"_s);
    const auto regulars = definition(TagKindValue::Group, u"Stammkunden"_s);
    // Just the first flag's id is active, so it alone is checked and the others are offered to be
    // set.
    const QList<MenuEntry> entries = build(model(std::nullopt, {biter, blank}, {regulars}, {biter.id}));

    const QList<MenuEntry> &flags = entries[1].children;
    EXPECT_EQ(titles(flags), (QStringList{u"Beißt"_s, u"Ohne Namen"_s, u"—"_s, u"Neues Flag …"_s}));
    EXPECT_EQ(flags[0].symbolName, u"hand.raised"_s);
    EXPECT_EQ(flags[1].symbolName, u"flag"_s);
    EXPECT_TRUE(flags[0].checked);
    EXPECT_FALSE(flags[1].checked);
    const QList<MenuEntry> &groups = entries[2].children;
    EXPECT_EQ(titles(groups), (QStringList{u"Stammkunden"_s, u"—"_s, u"Neue Gruppe …"_s}));
    EXPECT_TRUE(groups[0].symbolName.isEmpty());

    // The argument is the state wanted after the click and is passed on in Toggle: false takes the
    // flag off, true adds the group. The entries that create something send the kind and no state.
    flags[0].trigger(false);
    groups[0].trigger(true);
    flags.last().trigger(false);
    groups.last().trigger(false);
    EXPECT_EQ(performed, (QList<TagMenuAction>{{TagMenuAction::Toggle{biter.id, false}},
                                               {TagMenuAction::Toggle{regulars.id, true}},
                                               {TagMenuAction::Create{TagKindValue::Flag}},
                                               {TagMenuAction::Create{TagKindValue::Group}}}));
}

TEST_F(TagMenu, NamesWithAmpersandStayText)
{
    const auto flag = definition(TagKindValue::Flag, u"Hund & Katze"_s);
    QMenu menu;
    TagContextMenuItems::addTo(&menu, model(std::nullopt, {flag}), [](const TagMenuAction &) {});
    const QAction *entry = menu.actions().at(1)->menu()->actions().at(0);
    // Qt reads a single ampersand in an action's text as the mark of a shortcut letter; doubled,
    // it shows as one.
    EXPECT_EQ(entry->text(), u"Hund && Katze"_s);
}

TEST(TagMenuSymbols, EveryFlagIconIsBundled)
{
    // Walks all the choices, so a flag icon added without its bundled symbol fails here by name.
    for (const QString &choice : TagIcon::choices())
        EXPECT_TRUE(SymbolIcon::isKnown(choice)) << choice.toStdString();
}

TEST(ContactCopyMenu, OneValueIsAnEntryMoreAreASubmenu)
{
    ContactCopyChoices choices;
    choices.phones = {u"0171 234567"_s};
    choices.emails = {u"a@example.de"_s, u"b@example.de"_s};
    const QList<MenuEntry> entries = ContactCopyMenuItems::entries(choices);
    // The single phone number stands in the title itself, while two mail addresses move into a
    // submenu with one entry each.
    EXPECT_EQ(titles(entries), (QStringList{u"Telefon kopieren (0171 234567)"_s, u"E-Mail kopieren"_s}));
    EXPECT_EQ(entries[0].kind, CardContextMenuKind::Action);
    EXPECT_EQ(entries[1].kind, CardContextMenuKind::Submenu);
    EXPECT_EQ(titles(entries[1].children), choices.emails);
    // With no values there is no entry at all, not even a disabled one.
    EXPECT_TRUE(ContactCopyMenuItems::entries({}).isEmpty());

    // A known text beforehand, so the check below cannot pass on something left in the clipboard.
    QGuiApplication::clipboard()->setText(u"vorher"_s);
    entries[1].children[1].trigger(false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"b@example.de"_s);
}

TEST(ContextMenuFailureAlert, ShowsTheMessageOnceAndClearsIt)
{
    MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
    std::optional<QString> message = u"Diese Farbe gibt es nicht."_s;
    ContextMenuFailureAlert::show(nullptr, message);
    // The first call has cleared the optional, so this one finds no message and shows nothing; the
    // record below holds a single box.
    ContextMenuFailureAlert::show(nullptr, message);
    EXPECT_FALSE(message.has_value());
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Nicht gespeichert"_s, u"Diese Farbe gibt es nicht."_s, {u"OK"_s}}}));
    // Ends the unattended mode by hand, as this test has no fixture whose destructor would do it.
    MessageBox::reset();
}

} // namespace

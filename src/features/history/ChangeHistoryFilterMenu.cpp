/*
 * Builds the history's filter menu from the model's present filter and the devices it knows. Each
 * choice is made by one template that binds a value to a member of the filter; triggering it sends
 * a changed copy of the filter back to the model. Check marks and the reset entry are worked out
 * while building, so they show the filter of that moment and entries() has to be called again
 * after a change.
 */
#include "features/history/ChangeHistoryFilterMenu.h"

#include "features/history/ChangeHistoryModel.h"

#include <QtCore/QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

/** A choice of one member of the filter, checked while the filter holds that value. */
template <typename Field>
MenuEntry historyFilterOption(ChangeHistoryModel &model, const QString &title, Field value,
                              Field ChangeHistoryFilter::*member)
{
    // The entry may outlive the model, so it holds a weak pointer and does nothing once the model
    // is gone.
    MenuEntry entry = MenuEntry::action(title, [model = QPointer(&model), value, member] {
        if (!model)
            return;
        // Reads the filter when triggered, not when built, and changes one member of the copy.
        // With the area on Tiere & Angaben, choosing Heute sets the period and leaves the area as
        // it is.
        ChangeHistoryFilter filter = model->filter();
        filter.*member = value;
        model->setFilter(filter);
    });
    entry.checkable = true;
    // For the optional members an unset value equals nullopt, which checks the "Alle" choice.
    entry.checked = model.filter().*member == value;
    entry.keepsCheck = true;
    return entry;
}

} // namespace

QString ChangeHistoryFilterMenu::areaLabel(ChangeHistoryArea area)
{
    switch (area.value()) {
    case ChangeHistoryArea::Clients:
        return u"Kunden & Kontakte"_s;
    case ChangeHistoryArea::Pets:
        return u"Tiere & Angaben"_s;
    case ChangeHistoryArea::Visits:
        return u"Besuche"_s;
    case ChangeHistoryArea::Organisation:
        return u"Organisation"_s;
    case ChangeHistoryArea::Intake:
        return u"Termineingang"_s;
    case ChangeHistoryArea::Shop:
        return u"Shop"_s;
    case ChangeHistoryArea::Trash:
        return u"Papierkorb"_s;
    case ChangeHistoryArea::Other:
        // Other leaves the switch and shares the final return, so an area without a case of its
        // own also reads "Sonstiges".
        break;
    }
    return u"Sonstiges"_s;
}

QString ChangeHistoryFilterMenu::symbol(const ChangeHistoryModel &model)
{
    return model.filter().isActive() ? u"line.3.horizontal.decrease.circle.fill"_s
                                     : u"line.3.horizontal.decrease.circle"_s;
}

QList<MenuEntry> ChangeHistoryFilterMenu::entries(ChangeHistoryModel &model)
{
    using Filter = ChangeHistoryFilter;
    // The field type is spelled out because nullopt or a plain string would not be deduced as the
    // optional type of the member. Unset means no restriction by device.
    QList<MenuEntry> devices{
        historyFilterOption<std::optional<QString>>(model, u"Alle Geräte"_s, std::nullopt, &Filter::deviceID),
        historyFilterOption<std::optional<QString>>(model, u"Nur dieses Gerät, unbestätigt"_s, QString(ChangeHistoryFilter::localDeviceID), &Filter::deviceID)};
    // Appended after the two fixed choices, in the model's order, with the device's id as the
    // value compared and set.
    for (const ChangeHistoryModel::Device &device : model.devices())
        devices.append(historyFilterOption<std::optional<QString>>(model, device.text, device.id, &Filter::deviceID));

    const std::pair<QString, ChangeHistoryAction> actionChoices[] = {
        {u"Anlegen"_s, ChangeHistoryAction::Create},
        {u"Ändern"_s, ChangeHistoryAction::Update},
        {u"Löschen"_s, ChangeHistoryAction::Delete},
        {u"Wiederherstellen"_s, ChangeHistoryAction::Restore}};
    // The unset choice comes first, then the four actions in the order of the table above.
    QList<MenuEntry> actions{historyFilterOption<std::optional<ChangeHistoryAction>>(model, u"Alle Aktionen"_s, std::nullopt, &Filter::action)};
    for (const auto &[title, action] : actionChoices)
        actions.append(historyFilterOption<std::optional<ChangeHistoryAction>>(model, title, action, &Filter::action));

    QList<MenuEntry> areas{historyFilterOption<std::optional<ChangeHistoryArea>>(model, u"Alle Bereiche"_s, std::nullopt, &Filter::area)};
    // The choices come from selectable(), so the area type decides which are offered and
    // areaLabel() names them.
    for (const ChangeHistoryArea area : ChangeHistoryArea::selectable())
        areas.append(historyFilterOption<std::optional<ChangeHistoryArea>>(model, areaLabel(area), area, &Filter::area));

    const std::pair<QString, ChangeHistoryFilter::Period> periodChoices[] = {
        {u"Gesamter Zeitraum"_s, ChangeHistoryFilter::Period::all},
        {u"Heute"_s, ChangeHistoryFilter::Period::today},
        {u"Letzte 7 Tage"_s, ChangeHistoryFilter::Period::sevenDays},
        {u"Letzte 30 Tage"_s, ChangeHistoryFilter::Period::thirtyDays}};
    QList<MenuEntry> periods;
    // The period is not optional: its unrestricted choice is a value of its own, so the template
    // can deduce the type here.
    for (const auto &[title, period] : periodChoices)
        periods.append(historyFilterOption(model, title, period, &Filter::period));

    QList<MenuEntry> menu{MenuEntry::submenu(u"Gerät"_s, devices), MenuEntry::submenu(u"Aktion"_s, actions),
                          MenuEntry::submenu(u"Bereich"_s, areas), MenuEntry::submenu(u"Zeitraum"_s, periods)};
    // The reset is offered only while it would change something: the menu has four entries without
    // an active filter and six with one, counting the separator.
    if (model.filter().isActive()) {
        menu.append(MenuEntry::separator());
        menu.append(MenuEntry::action(u"Filter zurücksetzen"_s, [model = QPointer(&model)] {
            if (model)
                model->setFilter(ChangeHistoryFilter());
        }));
    }
    return menu;
}

/*
 * Turns one history entry into the German texts a row shows, so drawing a row needs no look at the
 * entry itself. make() fills the collapsed lines first and then appends the details in the order
 * they are shown, with addHistoryFieldLines() adding the lines of one field at a time. The digest
 * and the details are worded apart: shortText() joins old and new value on one line, while the
 * details give each its own line and style. Nothing is kept between calls.
 */
#include "features/history/ChangeHistoryRowContent.h"

#include "domain/history/ChangeHistoryEntry.h"

using namespace Qt::StringLiterals;

namespace {

using HistoryLine = ChangeHistoryRowContent::Line;

// The kind of the old value decides the wording. With label "Ort", old value "A" and new value "B"
// the lines are "Feld: Ort", "Alt: A", "Neu: B". For kind None the "Alt" line is left out and the
// last one reads "Wert: B", because "Neu" would suggest a value before it.
void addHistoryFieldLines(QList<HistoryLine> &lines, const ChangeHistoryFieldChange &field)
{
    lines.append({u"Feld: "_s + field.label, HistoryLine::Style::FieldTitle});
    switch (field.old.kind()) {
    case ChangeHistoryFieldChange::Old::Kind::Unknown:
        lines.append({u"Alt: nicht bekannt"_s, HistoryLine::Style::Secondary});
        break;
    case ChangeHistoryFieldChange::Old::Kind::Known:
        lines.append({u"Alt: "_s + field.old.text(), HistoryLine::Style::Value});
        break;
    case ChangeHistoryFieldChange::Old::Kind::None:
        break;
    }
    if (field.newValue) {
        const bool hasOld = field.old.kind() != ChangeHistoryFieldChange::Old::Kind::None;
        lines.append({(hasOld ? u"Neu: "_s : u"Wert: "_s) + *field.newValue, HistoryLine::Style::Value});
    } else {
        // A missing new value gets a sentence of its own, so it cannot be taken for a field that
        // was emptied.
        lines.append({u"Wert nicht angezeigt (persönliche Daten der Buchung)"_s, HistoryLine::Style::Secondary});
    }
}

} // namespace

QString ChangeHistoryRowContent::shortText(const ChangeHistoryFieldChange &field)
{
    // A missing new value becomes "–". For "Ort" the three kinds then give "Ort: B" (None), "Ort:
    // → B" (Unknown) and "Ort: A → B" (Known).
    const QString value = field.newValue.value_or(u"–"_s);
    switch (field.old.kind()) {
    case ChangeHistoryFieldChange::Old::Kind::None:
        return field.label + u": "_s + value;
    case ChangeHistoryFieldChange::Old::Kind::Unknown:
        return field.label + u": → "_s + value;
    case ChangeHistoryFieldChange::Old::Kind::Known:
        break;
    }
    return field.label + u": "_s + field.old.text() + u" → "_s + value;
}

QString ChangeHistoryRowContent::stateLabel(MutationState state)
{
    switch (state) {
    case MutationState::Pending:
        return u"Ausstehend"_s;
    case MutationState::Sending:
        return u"Wird gesendet"_s;
    case MutationState::Acknowledged:
        return u"Bestätigt"_s;
    case MutationState::Failed:
        return u"Fehlgeschlagen"_s;
    case MutationState::Conflict:
        return u"Konflikt"_s;
    case MutationState::Superseded:
        // Leaves the switch for the return below, which gives every path a result without a
        // default label; compilers can then still warn when a new state is not handled here.
        break;
    }
    return u"Ersetzt (Entscheidung)"_s;
}

QString ChangeHistoryRowContent::actionSymbol(ChangeHistoryAction action)
{
    switch (action) {
    case ChangeHistoryAction::Create:
        return u"plus.circle"_s;
    case ChangeHistoryAction::Update:
        return u"pencil.circle"_s;
    case ChangeHistoryAction::Delete:
        return u"trash.circle"_s;
    case ChangeHistoryAction::Restore:
        return u"arrow.uturn.backward.circle"_s;
    case ChangeHistoryAction::Purge:
        break;
    }
    return u"xmark.bin.circle"_s;
}

QString ChangeHistoryRowContent::openCardTitle()
{
    return u"Karte öffnen"_s;
}

ChangeHistoryRowContent ChangeHistoryRowContent::make(const ChangeHistoryEntry &entry)
{
    ChangeHistoryRowContent content;
    content.id = entry.id;
    content.timeLine = entry.timeText + u" — "_s + entry.deviceText;
    content.what = entry.subject ? entry.title + u" — "_s + *entry.subject : entry.title;
    content.symbol = actionSymbol(entry.action);
    content.destructive = entry.action == ChangeHistoryAction::Delete || entry.action == ChangeHistoryAction::Purge;
    content.related = entry.related.join(u" · "_s);
    if (!entry.fields.isEmpty()) {
        content.digest = shortText(entry.fields.constFirst());
        // The digest names the first field alone, so the rest is counted: three fields add " (+2
        // weitere)", a single one adds nothing.
        if (entry.fields.size() >= 2)
            content.digest += u" (+"_s + QString::number(entry.fields.size() - 1) + u" weitere)"_s;
    }

    for (const ChangeHistoryFieldChange &field : entry.fields)
        addHistoryFieldLines(content.details, field);
    if (entry.note)
        content.details.append({*entry.note, Line::Style::Caption});
    if (entry.changedAtText)
        content.details.append({u"Auf dem Gerät geändert: "_s + *entry.changedAtText + u" (Uhr des Geräts)"_s,
                                Line::Style::Caption});
    // A local source takes precedence: its sync state is shown and recordedAtText is not looked
    // at, so a row cannot claim both "noch nicht bestätigt" and "bestätigt".
    if (const auto *local = std::get_if<ChangeHistoryEntry::LocalSource>(&entry.source))
        content.details.append({u"Noch nicht vom Server bestätigt – "_s + stateLabel(local->state), Line::Style::Caption});
    else if (entry.recordedAtText)
        content.details.append({u"Vom Server bestätigt: "_s + *entry.recordedAtText, Line::Style::Caption});
    content.details.append({u"Gerät: "_s + entry.deviceText, Line::Style::Caption});
    // Just the presence of a link is kept; ChangeHistoryView::openEntry() looks the target up
    // again by the entry's id.
    content.opensCard = entry.link.has_value();
    return content;
}

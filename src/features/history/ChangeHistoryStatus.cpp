/*
 * Derives from the history model what the screen says about it: spinner or symbol, status text,
 * load button and the notes for an empty list. The functions read the model and store nothing, so
 * a caller has to ask again after the model changes. The two empty notes exclude each other, since
 * serverEmptyText() needs a loaded server section and filterEmptyText() one that is unavailable or
 * has failed.
 */
#include "features/history/ChangeHistoryStatus.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/history/ChangeHistoryEngine.h"
#include "features/history/ChangeHistoryModel.h"

using namespace Qt::StringLiterals;

namespace {

QString filterLeavesNothingText()
{
    return u"Keine Einträge für diese Suche / diesen Filter."_s;
}

} // namespace

// The first state that fits returns, and what a branch does not set keeps the default from the
// struct. Busy branches therefore leave the symbol empty; the spinner takes its place.
ChangeHistoryStatus ChangeHistoryStatus::of(const ChangeHistoryModel &model)
{
    using Kind = ChangeHistoryModel::ServerState::Kind;
    const ChangeHistoryModel::ServerState &state = model.serverState();
    ChangeHistoryStatus status;
    // Without the server's side the page waits only for this device's changes, read first.
    if (model.isLoadingLocal() && state.kind() == Kind::Unavailable) {
        status.busy = true;
        status.text = u"Änderungen auf diesem Gerät werden gelesen …"_s;
        return status;
    }
    switch (state.kind()) {
    case Kind::Unavailable:
        status.symbol = u"info.circle"_s;
        status.text = state.text();
        // Only a sync pass can make the server's history available.
        status.offersSync = model.engine()
            && (!model.engine()->serverProtocolVersion() || model.engine()->sessionLost());
        return status;
    case Kind::Failed:
        status.symbol = u"exclamationmark.triangle"_s;
        status.text = state.text();
        status.tone = Tone::Warning;
        return status;
    // Idle counts as loading, so the page does not report zero loaded entries before the first
    // request has started.
    case Kind::Idle:
    case Kind::Loading:
        status.busy = true;
        status.text = u"Verlauf wird vom Server geladen …"_s;
        return status;
    case Kind::Loaded:
        break;
    }
    status.symbol = u"checkmark.circle"_s;
    const QString count = QString::number(model.serverEntries().size());
    if (model.isLoadingAll()) {
        status.text = u"Lädt alle Einträge für die Suche … ("_s + count + u" geladen)"_s;
        return status;
    }
    status.text = count + u" Einträge geladen"_s;
    if (!model.serverEntries().isEmpty()) {
        // Taking the last entry as the oldest relies on serverEntries() being sorted from newest
        // to oldest. The device's time is preferred to the server's; with neither, this part of
        // the text is left out.
        const ChangeHistoryEntry &oldest = model.serverEntries().constLast();
        if (const std::optional<QDateTime> time = oldest.changedAt ? oldest.changedAt : oldest.recordedAt)
            status.text += u" · ältester: "_s + TimestampFormatting::display(*time);
    }
    status.text += model.hasMore() ? u" · weitere vorhanden"_s : u" · vollständig"_s;
    return status;
}

std::optional<ChangeHistoryStatus::LoadButton> ChangeHistoryStatus::loadButton(const ChangeHistoryModel &model)
{
    // Older entries are offered once the server section is loaded, so during a first load or after
    // a failure there is no button.
    if (!model.hasMore() || model.serverState().kind() != ChangeHistoryModel::ServerState::Kind::Loaded)
        return std::nullopt;
    // While everything is being loaded the button stays, disabled and with another title, instead
    // of vanishing.
    if (model.isLoadingAll())
        return LoadButton{u"Lädt ältere Einträge …"_s, false};
    // Disabled while a page is on its way, so a second click cannot ask for it again.
    return LoadButton{u"Ältere Einträge laden"_s, !model.isLoadingPage()};
}

std::optional<QString> ChangeHistoryStatus::serverEmptyText(const ChangeHistoryModel &model)
{
    if (model.serverState().kind() != ChangeHistoryModel::ServerState::Kind::Loaded
        || !model.visibleServer().isEmpty())
        return std::nullopt;
    // No visible entries can mean an empty history or a filter that hides them all; the filter
    // decides which of the two is said.
    return model.filter().isActive() ? filterLeavesNothingText() : u"Noch keine Einträge."_s;
}

std::optional<QString> ChangeHistoryStatus::filterEmptyText(const ChangeHistoryModel &model)
{
    using Kind = ChangeHistoryModel::ServerState::Kind;
    const Kind server = model.serverState().kind();
    // While anything loads more may come; a loaded server section says it in its own note.
    const bool serverAddsNothing = server == Kind::Unavailable || server == Kind::Failed;
    // A local error counts as something shown, so the filter note does not appear in its place.
    const bool nothingShown =
        model.visibleLocal().isEmpty() && !model.localError() && model.visibleServer().isEmpty();
    if (!model.filter().isActive() || model.isLoadingLocal() || !serverAddsNothing || !nothingShown)
        return std::nullopt;
    return filterLeavesNothingText();
}

QString ChangeHistoryStatus::syncTitle()
{
    return u"Jetzt synchronisieren und laden"_s;
}

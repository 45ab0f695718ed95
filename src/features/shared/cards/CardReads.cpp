/*
 * Logs a failed card read and turns its exception into display text, and takes the main navigation
 * off a deleted card.
 */
#include "features/shared/cards/CardReads.h"

#include "base/app/Logging.h"
#include "domain/navigation/DetailRoute.h"
#include "features/shared/navigation/MainNavigation.h"
#include "persistence/errors/UserFacingMessage.h"

#include <exception>

QString CardReads::failure(const char *card, const char *what)
{
    qCWarning(lcApp, "The %s card could not read %s", card, what);
    return UserFacingMessage::text(std::current_exception());
}

void CardReads::leave(MainNavigation *navigation, const DetailRoute &shown)
{
    if (!navigation)
        return;
    // A pushed path goes before the selection; a different selected record stays selected.
    if (!navigation->detailPath().isEmpty())
        navigation->goBack();
    else if (navigation->selection() == shown)
        navigation->selectEntry(std::nullopt, true);
}

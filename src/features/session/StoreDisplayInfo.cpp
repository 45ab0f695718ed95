/*
 * Turns a store's location into the German text that StoreDisplayInfo carries as its location
 * description.
 */
#include "features/session/StoreDisplayInfo.h"

using namespace Qt::StringLiterals;

QString StoreDisplayInfo::describe(const StoreLocation &location)
{
    if (location.isInMemory())
        return u"Arbeitsspeicher (nur Vorschau/Test)"_s;
    return location.path();
}

/*
 * Holds the one fixed namespace; changing it would change the ids derived from it.
 */
#include "domain/shop/ShopIdentity.h"

using namespace Qt::StringLiterals;

QUuid ShopIdentity::namespaceUuid()
{
    static const QUuid ns(u"109351BF-7D47-4678-8A98-C2D580E9319F"_s);
    return ns;
}

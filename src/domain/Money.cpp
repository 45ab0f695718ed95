/*
 * Gives refused amounts a fixed error domain of their own.
 */
#include "domain/Money.h"

using namespace Qt::StringLiterals;

QString Money::ParseError::domain() const
{
    return u"Tandor.Money.ParseError"_s;
}

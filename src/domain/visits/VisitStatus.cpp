/*
 * Gives the German label of a visit status; a stored text without a matching enumerator is shown
 * in brackets, so the user still sees what the data holds.
 */
#include "domain/visits/VisitStatus.h"

using namespace Qt::StringLiterals;

QString VisitStatus::germanLabel() const
{
    const auto value = known();
    if (!value)
        return u"Unbekannter Status ("_s + unrecognizedText() + u')';
    switch (*value) {
    case VisitStatusValue::NeedsReview:
        return u"Noch zu ergänzen"_s;
    case VisitStatusValue::Completed:
        return u"Abgeschlossen"_s;
    case VisitStatusValue::Cancelled:
        return u"Abgesagt"_s;
    case VisitStatusValue::NoShow:
        return u"Nicht erschienen"_s;
    }
    return {};
}

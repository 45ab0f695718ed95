/*
 * Turns a dispute into what its row shows, with its options as picker entries in the same order.
 */
#include "features/import/DisputeRowContent.h"

#include "domain/importplan/ImportDispute.h"

using namespace Qt::StringLiterals;

DisputeRowContent DisputeRowContent::of(const ImportDispute &dispute)
{
    DisputeRowContent content{dispute.id, dispute.kind, ImportDispute::germanTitle(dispute.kind),
                              dispute.details, {}, -1};
    for (const ImportDispute::Option &option : dispute.options) {
        // The row shows what the plan says is chosen; it keeps no selection of its own.
        if (option.id == dispute.chosen && content.chosenIndex < 0)
            content.chosenIndex = int(content.entries.size());
        // Appended after the index is taken, so the size before is this entry's own place: a
        // chosen second option gives 1. The mark goes into the text alone; optionID stays the
        // plan's.
        content.entries.append({option.id, option.id == dispute.suggested
                                               ? option.label + u" (Vorschlag)"_s
                                               : option.label});
    }
    return content;
}

QString DisputeRowContent::pickerLabel()
{
    return u"Entscheidung"_s;
}

/*
 * Joins an entry's title, subject, device, note, related lines and field texts into one normalised
 * search text; a before-value is included only when it is known.
 */
#include "domain/history/ChangeHistoryEntry.h"

#include "domain/values/SearchNormalizer.h"

QString ChangeHistoryEntry::searchText() const
{
    QStringList parts{title, subject.value_or(QString()), deviceText, note.value_or(QString())};
    parts += related;
    for (const ChangeHistoryFieldChange &field : fields) {
        parts << field.label << field.newValue.value_or(QString());
        if (field.old.kind() == ChangeHistoryFieldChange::Old::Kind::Known)
            parts << field.old.text();
    }
    return SearchNormalizer::normalForm(parts.join(u' '));
}

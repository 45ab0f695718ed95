#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/PetSex.h"
#include "import/legacy/LegacyBreed.h"
#include "import/legacy/LegacyMoney.h"
#include "import/legacy/LegacyStatusInference.h"
#include "domain/importplan/ImportBaseline.h"
#include "import/source/ExportedRecord.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** One exported record that needs planning, with its cells read. */
struct Prepared
{
    /** Position in the export's records. */
    int index = 0;
    ExportedRecord record;
    QString key;
    /** The earlier row of this key when it was deferred or an empty page. */
    std::optional<ImportBaseline::KnownRecord> known;
    std::optional<QString> ownerName;
    std::optional<QString> ownerKey;
    QStringList phoneNumbers;
    QSet<QString> phoneKeys;
    /** The phone column's text when it holds no phone number. */
    std::optional<QString> otherContact;
    bool swapped = false;
    std::optional<QString> petName;
    std::optional<QString> petKey;
    LegacyBreed breed;
    /** The breed cell as TextInput::optional reads it; kept because every pet of a run names its cells. */
    std::optional<QString> breedCell;
    PetSex sex = PetSexValue::Unknown;
    LegacyMoney amount;
    LegacyMoney tip;
    std::optional<int> minutes;
    std::optional<CalendarDate> date;
    LegacyStatusInference::Result statusInference = LegacyStatusInference::Result::Incomplete;
    /** Set when the record is held back; it is never dropped. */
    std::optional<QString> deferReason;
    QStringList decisionKeys;
    QStringList notes;
};

#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"
#include "features/importdata/ImportDataContent.h"
#include "features/shared/widgets/DisclosureGroup.h"

/** Every original cell of one source record, folded away until the user opens it. */
class OriginalValuesDisclosure : public DisclosureGroup
{
    Q_OBJECT

public:
    explicit OriginalValuesDisclosure(const ImportSourceRecordSnapshot &record,
                                      QWidget *parent = nullptr);

private:
    OriginalValuesDisclosure(const ImportDataContent::Disclosure &content, QWidget *parent);
};

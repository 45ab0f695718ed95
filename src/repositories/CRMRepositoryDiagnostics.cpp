#include "repositories/CRMRepository.h"

QList<DiagnosticsCount> CRMRepository::diagnosticCounts() const
{
    return {};
}

ImportDataOverview CRMRepository::importDataOverview() const
{
    return {};
}

/*
 * Builds the two phases that carry data; each sets only the fields its kind uses, so the others
 * keep their defaults when phases are compared.
 */
#include "features/import/ImportPhase.h"

ImportPhase ImportPhase::applied(const ImportApplyResult &result, const QString &backupID,
                                 const std::optional<QString> &warning)
{
    ImportPhase phase(Kind::Applied);
    phase.m_result = result;
    phase.m_backupID = backupID;
    phase.m_warning = warning;
    return phase;
}

ImportPhase ImportPhase::failed(const QString &message)
{
    ImportPhase phase(Kind::Failed);
    phase.m_message = message;
    return phase;
}

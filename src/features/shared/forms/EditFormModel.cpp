/*
 * Keeps a form's save failure as a message and a flag that move separately: lowering the flag
 * leaves the message in place.
 */
#include "features/shared/forms/EditFormModel.h"

void EditFormModel::setShowingError(bool showing)
{
    if (m_isShowingError == showing)
        return;
    m_isShowingError = showing;
    Q_EMIT errorChanged();
}

void EditFormModel::failSave(const QString &message)
{
    // Nothing is compared here, so the same failure twice in a row is announced twice.
    m_errorMessage = message;
    m_isShowingError = true;
    Q_EMIT errorChanged();
}

void EditFormModel::clearSaveError()
{
    if (!m_errorMessage && !m_isShowingError)
        return;
    m_errorMessage.reset();
    m_isShowingError = false;
    Q_EMIT errorChanged();
}

#include "moc_EditFormModel.cpp"

/*
 * Keeps a form's error message and flag; setShowingError signals only a change, failSave every
 * time, as the message may be new.
 */
#include "features/shared/widgets/EditFormModel.h"

void EditFormModel::setShowingError(bool showing)
{
    if (m_isShowingError == showing)
        return;
    m_isShowingError = showing;
    Q_EMIT errorChanged();
}

void EditFormModel::failSave(const QString &message)
{
    m_errorMessage = message;
    m_isShowingError = true;
    Q_EMIT errorChanged();
}

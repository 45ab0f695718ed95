#include "base/error/TandorError.h"

// For logs and test output only; users see UserFacingMessage's text.
const char *TandorError::what() const noexcept
{
    m_what = (domain() + u' ' + QString::number(code())).toUtf8();
    return m_what.constData();
}

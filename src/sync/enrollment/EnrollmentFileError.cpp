/*
 * Reports a failed write of the enrollment file with one fixed German text and a POSIX domain for
 * the errno it carries.
 */
#include "sync/enrollment/EnrollmentFileError.h"

using namespace Qt::StringLiterals;

EnrollmentFileError::EnrollmentFileError(int posixErrno, QString detail)
    : m_errno(posixErrno), m_detail(std::move(detail))
{
}

std::optional<QString> EnrollmentFileError::germanDescription() const
{
    return u"Die Verbindung mit dem Salon-Server konnte auf diesem Computer nicht gespeichert werden."_s;
}

QString EnrollmentFileError::domain() const
{
    return u"POSIX"_s;
}

#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QString>

/** Writing the enrollment file failed; carries errno. Nothing was put in place. */
class EnrollmentFileError : public TandorError
{
public:
    EnrollmentFileError(int posixErrno, QString detail);

    int posixErrno() const { return m_errno; }
    /** The step that failed, for logs and tests; never a path or a value. */
    const QString &detail() const { return m_detail; }

    std::optional<QString> germanDescription() const override;
    QString domain() const override;
    int code() const override { return m_errno; }

private:
    int m_errno;
    QString m_detail;
};

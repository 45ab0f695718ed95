#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

QString VelmoEnrollment::basePath() const
{
    const QUrl url(apiBaseURL, QUrl::StrictMode);
    return url.isValid() && url.path() == u"/crm/api/v1/"_s ? u"/crm"_s : QString();
}

QString VelmoEnrollment::fingerprintShort() const
{
    const QStringView shown = QStringView(signingKeyFingerprint).left(16);
    QStringList groups;
    for (qsizetype start = 0; start < shown.size(); start += 4)
        groups.append(shown.mid(start, 4).toString());
    return groups.join(u' ');
}

bool VelmoEnrollment::isDigestText(QStringView text)
{
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

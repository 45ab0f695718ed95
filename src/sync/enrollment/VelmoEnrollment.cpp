/*
 * Provides the derived values, the checks and the JSON form of a pairing record. toJson and
 * fromJson must keep the same keys, or a stored record can no longer be read back. Neither of them
 * calls isValidAnchorList or belongsTo; these are separate checks for the caller to make.
 */
#include "sync/enrollment/VelmoEnrollment.h"

#include "base/json/JsonFormHelpers.h"

#include <QtCore/QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

QString VelmoEnrollment::basePath() const
{
    const QUrl url(apiBaseURL, QUrl::StrictMode);
    // The whole path has to match, final slash included: "/crm/api/v1/" gives "/crm", while
    // "/api/v1/" and "/crm/api/v1" both give the empty string.
    return url.isValid() && url.path() == u"/crm/api/v1/"_s ? u"/crm"_s : QString();
}

QString VelmoEnrollment::fingerprintShort() const
{
    const QStringView shown = QStringView(signingKeyFingerprint).left(16);
    QStringList groups;
    // mid stops at the end of the text, so 10 characters give groups of 4, 4 and 2.
    for (qsizetype start = 0; start < shown.size(); start += 4)
        groups.append(shown.mid(start, 4).toString());
    return groups.join(u' ');
}

bool VelmoEnrollment::isValidAnchorList(const QStringList &anchors)
{
    const auto isDigest = [](const QString &text) {
        // Upper-case hex fails, so digests must be in lower case before they get here.
        return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
                   return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
               });
    };
    // An empty list passes, because all_of is true when there is nothing to test.
    return anchors.size() <= 4 && std::all_of(anchors.begin(), anchors.end(), isDigest);
}

bool VelmoEnrollment::belongsTo(StoreEnvironment storeEnvironment) const
{
    // The comparison is exact, so "Test" would not match. Development, Test and ImportReview
    // stores can use no enrollment at all.
    switch (storeEnvironment) {
    case StoreEnvironment::SyncTest: return environment == u"test"_s;
    case StoreEnvironment::Production: return environment == u"production"_s;
    case StoreEnvironment::Development:
    case StoreEnvironment::Test:
    case StoreEnvironment::ImportReview: break;
    }
    return false;
}

JsonObjectWriter VelmoEnrollment::toJson() const
{
    JsonObjectWriter object;
    object.setString(u"apiBaseURL", apiBaseURL)
        .setString(u"environment", environment)
        .setString(u"installationID", installationID)
        .setString(u"organisationID", organisationID)
        .setString(u"datasetID", datasetID)
        .setString(u"signingKey", signingKey)
        .setString(u"signingKeyFingerprint", signingKeyFingerprint)
        .setStringArray(u"tlsAnchorSHA256", tlsAnchorSHA256)
        .setString(u"salonName", salonName)
        .setString(u"deviceLabel", deviceLabel);
    JsonFormHelpers::setIfPresent(object, u"deviceID", deviceID);
    if (pairedAt)
        object.setDate(u"pairedAt", *pairedAt);
    return object;
}

VelmoEnrollment VelmoEnrollment::fromJson(const JsonObjectReader &object)
{
    // Designated initialisers must follow the order in which the struct declares its fields. They
    // are also evaluated in that order, so the first bad field is the one whose error is thrown.
    return {
        .apiBaseURL = object.requireString(u"apiBaseURL"),
        .environment = object.requireString(u"environment"),
        .installationID = object.requireString(u"installationID"),
        .organisationID = object.requireString(u"organisationID"),
        .datasetID = object.requireString(u"datasetID"),
        .signingKey = object.requireString(u"signingKey"),
        .signingKeyFingerprint = object.requireString(u"signingKeyFingerprint"),
        .tlsAnchorSHA256 = object.requireStringArray(u"tlsAnchorSHA256"),
        .salonName = object.requireString(u"salonName"),
        .deviceLabel = object.requireString(u"deviceLabel"),
        .deviceID = object.optionalString(u"deviceID"),
        .pairedAt = object.optionalDate(u"pairedAt"),
    };
}

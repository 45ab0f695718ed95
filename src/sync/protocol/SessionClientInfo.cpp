/*
 * Builds the client description for a session request and converts it to and from JSON. current()
 * goes through describing(), so an empty version or build never reaches the request as an empty
 * text.
 */
#include "sync/protocol/SessionClientInfo.h"

#include "base/app/AppIdentity.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

using namespace Qt::StringLiterals;

SessionClientInfo SessionClientInfo::current()
{
    return describing(AppIdentity::marketingVersion(), AppIdentity::buildNumber());
}

SessionClientInfo SessionClientInfo::describing(const QString &app, const QString &build)
{
    // Each text is replaced on its own: app "1.2" with an empty build gives "1.2" and "?".
    const QString unknown = u"?"_s;
    return {
        .app = app.isEmpty() ? unknown : app,
        .build = build.isEmpty() ? unknown : build,
        .platform = u"Linux"_s,
    };
}

JsonObjectWriter SessionClientInfo::toJson() const
{
    JsonObjectWriter object;
    object.setString(u"app", app).setString(u"build", build).setString(u"platform", platform);
    return object;
}

SessionClientInfo SessionClientInfo::fromJson(const JsonObjectReader &object)
{
    return {
        .app = object.requireString(u"app"),
        .build = object.requireString(u"build"),
        .platform = object.requireString(u"platform"),
    };
}

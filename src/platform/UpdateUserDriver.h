#pragma once

#include <QtCore/QString>

/** What the update machinery asks and reports to the program about a found update. */
class UpdateUserDriver
{
public:
    virtual ~UpdateUserDriver() = default;

    virtual bool supportsGentleReminders() const = 0;
    /** Whether the machinery should show a scheduled update in its own dialogue. */
    virtual bool shouldShowScheduledUpdate() const = 0;
    /** A found update that the machinery shows itself, or leaves to the program. */
    virtual void willHandleUpdate(bool shownByFramework, const QString &displayVersion,
                                  const QString &version) = 0;
    virtual void didAttendToUpdate() = 0;
    virtual void willFinishUpdateSession() = 0;
};

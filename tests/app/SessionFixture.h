#pragma once

#include "features/session/AppLaunchState.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "platform/UserDefaults.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

/** A session whose stores and settings live in a private folder, one store file per selection. */
class SessionFixture : public testing::Test
{
protected:
    SessionFixture();
    ~SessionFixture() override;

    QString storePath(StoreSelection selection) const;
    /** Opens the selection's store the way the session reopens it. */
    void openSession(StoreSelection selection = StoreSelection::Development,
                     AppFlavor flavor = AppFlavor::Development);
    void startSession(AppLaunchState state, StoreSelection selection, AppFlavor flavor);
    /** Runs what the windows deferred. */
    static void settle();

    QTemporaryDir dir;
    UserDefaults defaults;
    OpenFormRegistry forms;
    std::unique_ptr<AppSession> session;
};

/*
 * Builds the session that the window tests run on, with its stores, settings and clock kept apart
 * from the real ones. openSession derives the launch state from a store on disk and hands it to
 * startSession, which also takes a made-up state directly.
 */
#include "SessionFixture.h"

#include "features/session/AppBootstrap.h"

#include <QtCore/QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

} // namespace

SessionFixture::SessionFixture()
    : defaults(std::make_unique<QSettings>(dir.filePath(u"settings.ini"_s), QSettings::IniFormat))
{
}

SessionFixture::~SessionFixture()
{
    // The session goes while the folder and settings still exist; settle then deletes what it left
    // for later.
    session.reset();
    settle();
}

QString SessionFixture::storePath(StoreSelection selection) const
{
    return dir.filePath(selection.rawValue() + u"/Tandor.sqlite"_s);
}

void SessionFixture::openSession(StoreSelection selection, AppFlavor flavor)
{
    startSession(AppBootstrap::open(selection, storePath(selection), defaults, flavor, now),
                 selection, flavor);
}

void SessionFixture::startSession(AppLaunchState state, StoreSelection selection, AppFlavor flavor)
{
    AppSession::Options options{flavor,
                                [this](StoreSelection chosen) { return storePath(chosen); },
                                {},
                                [] { return now; }};
    session = std::make_unique<AppSession>(std::move(state), selection, forms, defaults, options);
}

void SessionFixture::settle()
{
    // processEvents alone does not carry out deleteLater calls made outside an event loop. The
    // second round catches deletions asked for by the events just run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

/**
 * Runs `work` on the global thread pool and hands its value to `done` on the thread of the
 * application object, only while `context` still exists. `work` must touch nothing of the
 * caller's objects; what it throws reaches `done` as the exception.
 */
template <typename T>
void runOffThread(QObject *context, std::function<T()> work,
                  std::function<void(std::optional<T>, std::exception_ptr)> done)
{
    const QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), value = std::move(value), error]() mutable {
                if (guard)
                    done(std::move(value), error);
            },
            Qt::QueuedConnection);
    });
}

/**
 * Runs `work` on the global thread pool and returns its value, or rethrows what it threw, once
 * it has ended. Meanwhile the calling thread runs its events without user input, so windows
 * repaint and queued progress arrives, but nothing the user does starts other work. Returns
 * only after `work` has ended, also when the event loop is told to quit early.
 */
template <typename T>
T awaitOffThread(std::function<T()> work)
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    QEventLoop loop;
    const QPointer<QEventLoop> guard(&loop);
    QThreadPool::globalInstance()->start([promise, guard, work = std::move(work)] {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard] {
                if (guard)
                    guard->quit();
            },
            Qt::QueuedConnection);
    });
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return future.get();
}

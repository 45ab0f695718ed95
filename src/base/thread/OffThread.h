#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

#include <exception>
#include <functional>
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

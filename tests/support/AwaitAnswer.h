#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <optional>
#include <stdexcept>

/** Runs the event loop until the answer has come, after checking it did not come inside the call. */
template <typename Result, typename Start>
Result awaitAnswer(Start start)
{
    std::optional<Result> answer;
    start([&](Result result) { answer = std::move(result); });
    EXPECT_FALSE(answer.has_value()) << "answered inside the call";
    for (int i = 0; i < 100 && !answer; ++i)
        QCoreApplication::processEvents();
    if (!answer)
        throw std::runtime_error("no answer");
    return *answer;
}

/*
 * Runs one read at a time, folding requests made meanwhile into a single follow-up that starts
 * from finished().
 */
#include "base/thread/SerialRead.h"

#include <utility>

SerialRead::SerialRead(std::function<void()> start) : m_start(std::move(start)) {}

void SerialRead::ask()
{
    if (m_running) {
        m_askedAgain = true;
        return;
    }
    m_running = true;
    m_start();
}

void SerialRead::finished()
{
    // Cleared first, or ask() would only note the request again.
    m_running = false;
    if (std::exchange(m_askedAgain, false))
        ask();
}

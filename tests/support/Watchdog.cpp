/*
 * A thread checks in every 20 ms until the destructor sets stop_ under the mutex and wakes it.
 * Each turn it tries a non-blocking write open of the FIFO, and it ends the whole process with
 * status 70 once the deadline passes.
 */
#include "support/Watchdog.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace typoran::test {

Watchdog::Watchdog(int seconds, const QString& fifo) : fifo_(fifo.isEmpty() ? QByteArray() : QFile::encodeName(fifo))
{
    thread_ = std::thread([this, seconds] { run(seconds); });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void Watchdog::run(int seconds)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + std::chrono::seconds(seconds);
    std::unique_lock<std::mutex> lock(m_);
    while (!stop_) {
        if (!fifo_.isEmpty()) {
            // A writer can open a FIFO without blocking only while a reader
            // has it open or waits in open().
            const int fd = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // Closing the write end at once is what gives a waiting reader end of file, and the
            // open is kept in opened_.
            if (fd >= 0) {
                opened_ = true;
                ::close(fd);
            }
        }
        if (steady_clock::now() >= deadline) {
            std::fprintf(stderr, "watchdog: the step did not finish within %d s\n", seconds);
            std::fflush(stderr);
            std::_Exit(70);
        }
        cv_.wait_for(lock, milliseconds(20));
    }
}

} // namespace typoran::test

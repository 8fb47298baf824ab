#pragma once
// Guards a test step that a fault could block for good (a window that reads
// a FIFO named in a face name never returns): past its time limit the whole
// test program ends with a failure instead of hanging until the runner's
// timeout. Given a FIFO, it also notices any attempt to open it for
// reading, answers that reader with end of file so the step goes on, and
// reports it afterwards: proof that a named file was read.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace typoran::test {

class Watchdog {
public:
    explicit Watchdog(int seconds, const QString& fifo = {});
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    bool fifoWasOpened() const { return opened_.load(); }

private:
    void run(int seconds);

    QByteArray fifo_;
    std::atomic<bool> opened_{false};
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace typoran::test

/*
 * Turns SIGTERM, SIGHUP and SIGINT into calls made from the Qt event loop through a pipe: the
 * handler writes one byte per signal, and readPipe drains the pipe and calls the stored function
 * once per byte. The constructor installs the handlers, unblocks those signals and watches the
 * pipe's read end; the destructor restores the saved handlers and closes both ends. poll drains
 * the pipe by hand for work that does not return to an event loop.
 */
#include "platform/ExitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace typoran {

namespace {

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeFds[2] = {-1, -1};
// The handlers found before installation, kept so the destructor can restore them; installed marks
// which signals got ours and so are restored and unblocked.
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)] = {};

// Only async-signal-safe calls here.
extern "C" void onExitSignal(int sig)
{
    // write may change errno, and the interrupted code could be reading it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // The pipe is non-blocking, so a full pipe makes the write fail instead of hanging inside the
    // handler.
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

ExitSignals::ExitSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    // Without a pipe no handler is installed and no notifier is created.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onExitSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets calls the signal interrupted resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        installed[i] = ::sigaction(kSignals[i], &action, &previous[i]) == 0;
    }
    // A signal sent while it was held back (blocked by whoever started the
    // program) arrives now, once it can be handled.
    sigset_t held;
    sigemptyset(&held);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (installed[i])
            sigaddset(&held, kSignals[i]);
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::readPipe);
}

ExitSignals::~ExitSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (installed[i]) {
            ::sigaction(kSignals[i], &previous[i], nullptr);
            installed[i] = false;
        }
    delete notifier_;
    for (int& fd : pipeFds)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void ExitSignals::readPipe()
{
    unsigned char bytes[64];
    int count = 0;
    ssize_t n;
    // The read end is non-blocking, so this loop stops once the pipe is empty instead of waiting.
    while ((n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0)
        count += int(n);
    // One call per byte: two signals that arrived before the loop ran give two calls.
    for (int i = 0; i < count; ++i) {
        received_ = true;
        if (onSignal_)
            onSignal_();
    }
}

bool ExitSignals::received() const
{
    return received_;
}

bool ExitSignals::poll()
{
    if (pipeFds[0] >= 0)
        readPipe();
    return received_;
}

} // namespace typoran

/*
 * Turns the first ending signal into a Qt signal in the event loop. The handler only records the
 * signal number and writes to an eventfd; a socket notifier on that descriptor then emits
 * interrupted() from ordinary code, where more than async-signal-safe calls is allowed. The
 * recorded number outlives the object, so endText() still answers after its destruction, until
 * another object resets it.
 */
#include "app/interrupt.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> caught = 0;
std::atomic<int> wakeUpDescriptor = -1;
/// What each of kEndingSignals did before, and does again at the end.
struct sigaction formerActions[std::size(kEndingSignals)] = {};

/// A signal that was ignored when the program started stays so, as `nohup` and `trap '' HUP` ask.
void catchEndingSignals() {
    struct sigaction action = {};
    action.sa_handler = catch_signal;
    // Lets system calls that support it resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &formerActions[i]);
        if (formerActions[i].sa_handler != SIG_IGN) {
            ::sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
}

void restoreEndingSignals() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        ::sigaction(kEndingSignals[i], &formerActions[i], nullptr);
    }
}

} // namespace

void catch_signal(int signal) {
    // The handler may run between a failed call and the check of its errno, so the value is put
    // back.
    const int savedError = errno;
    int none = 0;
    // Stores only over 0: SIGTERM after SIGINT leaves SIGINT recorded.
    caught.compare_exchange_strong(none, signal);
    ::eventfd_write(wakeUpDescriptor, 1);
    errno = savedError;
}

t_interrupt::t_interrupt() {
    caught = 0;
    wakeUpDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    _notifier = std::make_unique<QSocketNotifier>(wakeUpDescriptor, QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, [this] {
        // The eventfd is not read, so it stays readable and the notifier would fire again without
        // end.
        _notifier->setEnabled(false);
        emit interrupted();
    });
    // Last, because the handler needs the descriptor.
    catchEndingSignals();
}

t_interrupt::~t_interrupt() {
    // The reverse order of the constructor: first no handler may write to the descriptor, then
    // nothing watches it, then it is closed.
    restoreEndingSignals();
    _notifier.reset();
    ::close(wakeUpDescriptor.exchange(-1));
}

bool t_interrupt::happened() {
    return caught != 0;
}

std::string t_interrupt::endText() {
    switch (caught) {
    case 0:
        return {};
    case SIGINT:
        return "Program Interrupted by Ctrl-C";
    case SIGTERM:
        return "Program ended by SIGTERM";
    case SIGHUP:
        return "Program ended by SIGHUP";
    default:
        return "Program ended by signal " + std::to_string(caught.load());
    }
}

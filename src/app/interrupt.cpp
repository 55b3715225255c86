#include "app/interrupt.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<bool> caught = false;
std::atomic<int> wakeUpDescriptor = -1;

void setHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

void catch_signal(int /*signal*/) {
    const int savedError = errno;
    caught = true;
    ::eventfd_write(wakeUpDescriptor, 1);
    errno = savedError;
}

t_interrupt::t_interrupt() {
    caught = false;
    wakeUpDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    _notifier = std::make_unique<QSocketNotifier>(wakeUpDescriptor, QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, [this] {
        _notifier->setEnabled(false);
        emit interrupted();
    });
    setHandler(catch_signal);
}

t_interrupt::~t_interrupt() {
    setHandler(SIG_DFL);
    _notifier.reset();
    ::close(wakeUpDescriptor.exchange(-1));
}

bool t_interrupt::happened() {
    return caught;
}

/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call of the handler from the Qt event loop. The signal
 * handler only writes one byte into a socket pair, and a socket notifier on the other end reads
 * that byte and runs the handler.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace orrelis {
namespace {

// Both ends stay -1 until the first install. End 1 is written in signal context and end 0 is read
// by the notifier.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void installTerminationHandler(std::function<void()> handler) {
    // A second call keeps the first handler and installs nothing.
    if (signalPipe[0] >= 0) return;
    // When the pair cannot be made, no handler is set and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    // The notifier lives as long as the process.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [handler = std::move(handler)] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        handler();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace orrelis

// storyloom-server: the reference game server and content server.
#include "backend/ServerApp.h"
#include "backend/http/OpenFileLimit.h"
#include "platform/core/Log.h"

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

// Turns the command line into ServerOptions, then runs the server until a signal or its own end
// stops it. The order matters: the stop signals are blocked before any thread is started here, the
// open-file limit is raised before the app is created, and the port is bound before the waiter
// thread exists, so the early returns leave no thread to join. The main thread then stays in run()
// while the waiter sleeps in sigwait and calls stop() on the same app. A failure to create or bind
// is logged and returns 1.
int main(int argc, char** argv) {
    sl::backend::ServerOptions options;
    // CLI11 fills a plain string here, starting from the default folder so the help text shows it;
    // the result goes back into options.dataDir after parsing.
    std::string data = options.dataDir.string();
    CLI::App cli{
        "storyloom-server: accounts, economy, progress, purchases and content for the game"};
    cli.add_option("--bind", options.http.bind, "Address to listen on")->capture_default_str();
    cli.add_option("--port", options.http.port, "Port to listen on (0: any free port)")
        ->capture_default_str();
    cli.add_option("--data", data,
                   "Data folder: settings.json, game_config.json, book_list.json, content/ and the "
                   "SQLite database")
        ->capture_default_str();
    std::string packages;
    cli.add_option("--packages", packages,
                   "A folder of built packages (the build's packages/) served to every platform");
    cli.add_option("--web", options.http.webDir,
                   "A folder holding the game's browser build (scripts/build-web), served at /");
    cli.add_option("--database", options.database,
                   "postgresql://... to use PostgreSQL instead of SQLite in the data folder");
    cli.add_option("--threads", options.http.threads, "Network threads (0: one per core)")
        ->capture_default_str();
    cli.add_option("--workers", options.http.workers,
                   "Threads that run game requests (they wait on the database)")
        ->capture_default_str();
    cli.add_option("--max-connections", options.http.maxConnections,
                   "Open connections at most; at the cap the oldest idle one is closed")
        ->capture_default_str();
    cli.add_option("--max-body-bytes", options.http.maxBodyBytes,
                   "Largest request body; a larger one is answered 413")
        ->capture_default_str();
    double requestSeconds = 10, idleSeconds = 30, graceSeconds = 3;
    cli.add_option("--request-timeout", requestSeconds,
                   "Seconds for receiving a whole request, head and body")
        ->capture_default_str();
    cli.add_option("--idle-timeout", idleSeconds,
                   "Seconds a kept-alive connection may wait for its next request")
        ->capture_default_str();
    cli.add_option("--stop-grace", graceSeconds,
                   "Seconds the requests in flight get to finish on SIGTERM")
        ->capture_default_str();
    cli.add_option("--db-connections", options.databaseConnections,
                   "PostgreSQL connections (SQLite: read connections)")
        ->capture_default_str();
    std::string accessLog = "access.log";
    cli.add_option(
           "--access-log", accessLog,
           "Access log file, relative to the data folder; '-' for standard error, '' for none")
        ->capture_default_str();
    // The macro returns from main with CLI11's exit code on a bad argument or --help, so nothing
    // below runs then.
    CLI11_PARSE(cli, argc, argv);

    // Fractions of a second survive down to the millisecond: 2.5 becomes 2500, while 0.0004 is cut
    // to 0.
    auto millis = [](double seconds) {
        return std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    };
    options.http.requestTimeout = millis(requestSeconds);
    options.http.idleTimeout = millis(idleSeconds);
    options.http.stopGrace = millis(graceSeconds);
    options.dataDir = data;
    options.packagesDir = packages;
    // The default becomes DIR/access.log. An absolute path replaces the data folder when joined,
    // and the special values '-' and '' pass through untouched.
    if (!accessLog.empty() && accessLog != "-")
        accessLog = (std::filesystem::path(data) / accessLog).string();
    options.http.accessLogPath = accessLog;

    // SIGTERM and SIGINT are taken by one thread, so the request threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // New threads inherit this mask, so it has to be set before the app or the waiter starts any.
    // sigwait also needs its signals blocked, or their default action would end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Room for every connection, the database's and the files'.
    long files = sl::backend::raiseOpenFileLimit(options.http.maxConnections + 256L);
    if (files < options.http.maxConnections + 64L)
        sl::logWarning("Only {} files may be open: fewer connections than --max-connections fit",
                       files);

    auto app = sl::backend::ServerApp::create(options);
    if (!app) {
        sl::logError("storyloom-server cannot start: {}", app.error());
        return 1;
    }
    auto port = (*app)->bind();
    if (!port) {
        sl::logError("storyloom-server cannot start: {}", port.error());
        return 1;
    }
    std::atomic<bool> signalled = false;
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        sl::logInfo("Stopping: finishing the requests in flight");
        (*app)->stop();
    });
    // Logs the port bind() returned, since with --port 0 the option itself does not tell which one
    // was chosen.
    sl::logInfo("storyloom-server listening on http://{}:{}", options.http.bind, *port);
    (*app)->run();
    // When the server ended by itself, wake the waiter so it can be joined.
    if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses app, signalled and stopSignals by reference, so it must end before main's
    // locals are destroyed.
    waiter.join();
    sl::logInfo("storyloom-server stopped");
    return 0;
}

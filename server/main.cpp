// kelvora-server: the cloud server of the kelvora point-of-sale devices. Parses the command line,
// builds the store, the endpoints and the HTTP(S) listener, and runs until SIGTERM or SIGINT.
#include "app/appinfo.h"
#include "auth/accounts.h"
#include "auth/codes.h"
#include "auth/devices.h"
#include "auth/services.h"
#include "http/requestlog.h"
#include "http/router.h"
#include "http/server.h"
#include "http/tls.h"
#include "relay/liveroutes.h"
#include "relay/livesignals.h"
#include "relay/pgsignals.h"
#include "sms/httpsmssender.h"
#include "staff/staffmanage.h"
#include "staff/staffsignin.h"
#include "store/pgratelimiter.h"
#include "store/pgstore.h"
#include "store/sqlitestore.h"
#include "sync/syncroutes.h"
#include "util/clock.h"
#include "util/passwords.h"
#include "util/ratelimiter.h"
#include "util/secrets.h"
#include "util/workpool.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/program_options.hpp>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

namespace po = boost::program_options;
namespace asio = boost::asio;
using namespace kelvora::server;

namespace {

struct Settings {
    std::string listen;
    std::string data;
    std::string database;
    std::size_t databaseConnections = 0;
    unsigned threads = 0;
    unsigned hashThreads = 0;
    std::size_t hashQueue = 0;
    std::string tlsCert;
    std::string tlsKey;
    std::string trustProxy;
    std::size_t maxBodyMb = 0;
    std::size_t maxConnections = 0;
    std::size_t maxPerAddress = 0;
    unsigned idleSeconds = 0;
    std::string smsUrl;
    bool devOtp = false;
    AppRelease release;
    AttemptLimits limits;
    std::string clockFile;
    unsigned mainSilenceSeconds = 0;
    std::size_t liveQueue = 0;
};

po::options_description optionsOf(Settings& s) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    po::options_description o("Options");
    auto add = o.add_options();
    add("help", "show this text and exit");
    // Read in main, before the other options are stored.
    add("config", po::value<std::string>()->value_name("FILE"),
        "also read options from FILE, one \"name = value\" per line (such as listen = "
        "127.0.0.1:8080; # begins a comment); the command line wins over it");
    add("listen", po::value(&s.listen)->default_value("127.0.0.1:8080")->value_name("HOST:PORT"),
        "address and port to serve on; port 0 takes a free port (the log names it)");
    add("data", po::value(&s.data)->default_value("kelvora-data")->value_name("FOLDER"),
        "folder of the data file kelvora-server.db (made when missing); not used with "
        "--database");
    add("database", po::value(&s.database)->value_name("ADDRESS"),
        "keep the data in this PostgreSQL database instead, shared by every server given the "
        "same address: postgresql://USER:PASSWORD@HOST:PORT/DATABASE or libpq settings such as "
        "\"host=HOST dbname=DATABASE user=USER\" (the tables are made when missing)");
    add("database-connections",
        po::value(&s.databaseConnections)->default_value(0)->value_name("N"),
        "connections to --database; 0: one for every thread that may wait for it (serving, "
        "hashing, and two for sync)");
    add("threads", po::value(&s.threads)->default_value(cores)->value_name("N"),
        "threads serving requests");
    // Hashing never takes more than half the cores, so a flood of sign-ins leaves the rest to sync.
    add("hash-threads",
        po::value(&s.hashThreads)->default_value(std::clamp(cores / 2, 1u, 2u))->value_name("N"),
        "threads hashing passwords and PINs, apart from those serving requests");
    add("hash-queue", po::value(&s.hashQueue)->default_value(64)->value_name("N"),
        "sign-ins waiting for a hashing thread; more are answered 503 (busy)");
    add("tls-cert", po::value(&s.tlsCert)->value_name("FILE"),
        "PEM certificate chain: serve HTTPS with --tls-key; without both, plain HTTP for tests "
        "or behind a TLS proxy");
    add("tls-key", po::value(&s.tlsKey)->value_name("FILE"), "PEM private key of --tls-cert");
    add("trust-proxy", po::value(&s.trustProxy)->value_name("ADDRESS"),
        "behind a TLS proxy at this address: rate limits count the client address it puts last "
        "in X-Forwarded-For");
    add("max-body-mb", po::value(&s.maxBodyMb)->default_value(16)->value_name("N"),
        "largest sync or live push in MiB; larger ones get 413 (a push of 200 menu items with "
        "photos "
        "is about 8.4 MB); every other request takes at most 64 KiB");
    add("max-connections", po::value(&s.maxConnections)->default_value(1000)->value_name("N"),
        "open connections in all; more are closed at once");
    add("max-connections-per-address",
        po::value(&s.maxPerAddress)->default_value(100)->value_name("N"),
        "open connections from one client address (not counting --trust-proxy's)");
    add("idle-timeout", po::value(&s.idleSeconds)->default_value(30)->value_name("SECONDS"),
        "a connection that sends or takes nothing for this long is closed; a request's headers "
        "must arrive within it");
    add("sms-url", po::value(&s.smsUrl)->value_name("URL"),
        "SMS gateway: sign-in codes are POSTed there as JSON {\"to\", \"text\"} (http:// or "
        "https://)");
    add("dev-otp", po::bool_switch(&s.devOtp),
        "development only: without --sms-url, answer the sign-in code as \"devCode\" instead of "
        "sending it");
    add("app-version", po::value(&s.release.version)->value_name("TEXT"),
        "newest app version for /app/latest");
    add("app-url", po::value(&s.release.url)->value_name("URL"), "its download address");
    add("app-notes", po::value(&s.release.notes)->value_name("TEXT"), "its release notes");
    add("app-latest-file", po::value(&s.release.file)->value_name("FILE"),
        "JSON file {\"version\", \"url\", \"notes\"} read at every /app/latest instead of the "
        "three options above");
    add("limit-per-login", po::value(&s.limits.perLogin)->default_value(10)->value_name("N"),
        "sign-in, code and PIN attempts per login, phone or account in 15 minutes (failed ones; "
        "every code sent)");
    add("limit-per-address", po::value(&s.limits.perAddress)->default_value(30)->value_name("N"),
        "the same per client address");
    add("main-silence", po::value(&s.mainSilenceSeconds)->default_value(120)->value_name("SECONDS"),
        "another device may claim the main role once the main device has not pushed for this "
        "long (its phones already show it offline after 90 seconds)");
    add("live-queue", po::value(&s.liveQueue)->default_value(1000)->value_name("N"),
        "commands waiting for one account's main device; more are refused (429) until it "
        "collects them");
    add("clock-file", po::value(&s.clockFile)->value_name("FILE"),
        "for tests only: the current time is the number of milliseconds since 1970 written in "
        "FILE, read at every use (the system time while the file holds none)");
    return o;
}

asio::ip::tcp::endpoint endpointOf(asio::io_context& io, const std::string& listen) {
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size())
        throw std::invalid_argument("--listen needs HOST:PORT, such as 127.0.0.1:8080");
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    asio::ip::tcp::resolver resolver(io);
    const auto found = resolver.resolve(host, listen.substr(colon + 1),
                                        asio::ip::tcp::resolver::passive |
                                            asio::ip::tcp::resolver::numeric_service);
    if (found.empty())
        throw std::invalid_argument("--listen: cannot find " + host);
    return found.begin()->endpoint();
}

// Runs the loop until it has no work left. A handler that throws is logged and the thread goes
// on serving: one failed request must not take the server down.
void serve(asio::io_context& io) {
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& e) {
            logLine(std::string("error on a serving thread: ") + e.what());
        } catch (...) {
            logLine("error on a serving thread: unknown failure");
        }
    }
}

// The embedded SQLite file in --data, or the PostgreSQL database of --database. `shown` gets
// what the log may say about it: never the password of an address.
std::unique_ptr<Store> openStore(const Settings& s, std::string& shown) {
    if (s.database.empty()) {
        shown = "SQLite file in " + s.data;
        return std::make_unique<SqliteStore>(s.data);
    }
    const std::string address = pg::loggableAddress(s.database);
    shown = "PostgreSQL " + address;
    const std::size_t connections =
        s.databaseConnections ? s.databaseConnections : std::size_t{s.threads} + s.hashThreads + 2;
    try {
        return std::make_unique<PgStore>(s.database, connections);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot use the database " + address + ": " + e.what());
    }
}

int run(const Settings& s) {
    if (!initSecrets()) {
        std::cerr << "kelvora-server: libsodium cannot start\n";
        return 1;
    }
    if (s.tlsCert.empty() != s.tlsKey.empty())
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    if (s.limits.perLogin < 1 || s.limits.perAddress < 1 || s.maxBodyMb < 1 || s.threads < 1 ||
        s.hashThreads < 1 || s.hashQueue < 1 || s.maxConnections < 1 || s.maxPerAddress < 1 ||
        s.idleSeconds < 1 || s.mainSilenceSeconds < 1 || s.liveQueue < 1)
        throw std::invalid_argument("limits, thread counts and sizes must be at least 1");
    if (!s.release.file.empty())
        readRelease(s.release.file); // a mistake in the file shows at start

    asio::io_context io(static_cast<int>(s.threads));
    // Caught from the start: a stop asked for while the server is still starting is carried out
    // as soon as it runs.
    HttpServer* running = nullptr;
    asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&running](const boost::system::error_code& ec, int) {
        if (ec || !running)
            return;
        logLine("kelvora-server stopping");
        running->stop();
    });
    const asio::ip::tcp::endpoint at = endpointOf(io, s.listen);
    std::unique_ptr<Clock> clock;
    if (s.clockFile.empty())
        clock = std::make_unique<SystemClock>();
    else
        clock = std::make_unique<FileClock>(s.clockFile);
    std::unique_ptr<HttpSmsSender> sms;
    if (!s.smsUrl.empty())
        sms = std::make_unique<HttpSmsSender>(io, s.smsUrl);
    std::unique_ptr<asio::ssl::context> tls;
    if (!s.tlsCert.empty())
        tls = serverTls(s.tlsCert, s.tlsKey);

    std::string storeShown;
    const std::unique_ptr<Store> opened = openStore(s, storeShown);
    Store& store = *opened;
    WorkPool pool(s.hashThreads, s.hashQueue, true);
    // Pushes and pulls wait here for the store, away from the threads serving connections. An
    // account's pushes are written one at a time, so two threads suffice; the short queue bounds
    // the pushes (up to --max-body-mb each) held in memory.
    WorkPool storeWork(2, 16);
    // Servers sharing a database count attempts there, so that each limit holds for all of them.
    const std::int64_t attemptWindowMs = 15 * 60 * 1000;
    std::unique_ptr<RateLimiter> limiter;
    if (auto* postgres = dynamic_cast<PgStore*>(&store))
        limiter = std::make_unique<PgRateLimiter>(postgres->pool(), *clock, attemptWindowMs);
    else
        limiter = std::make_unique<MemoryRateLimiter>(*clock, attemptWindowMs);
    Services services{store, *clock, *limiter, s.limits, sms.get(), s.devOtp};
    decoyHash(); // made now, so the first unknown login is not slower than the others

    Router router(store, pool, storeWork);
    if (!s.trustProxy.empty())
        router.trustProxy(s.trustProxy);
    addAccountRoutes(router, services);
    addCodeRoutes(router, services);
    addDeviceRoutes(router, services);
    addStaffManageRoutes(router, services);
    addStaffSignInRoutes(router, services);
    addSyncRoutes(router, services, s.maxBodyMb * 1024 * 1024);
    addAppRoutes(router, store, s.release);
    // Servers sharing a database wake each other's WebSockets through it.
    std::unique_ptr<LiveSignals> wakeUps;
    if (auto* postgres = dynamic_cast<PgStore*>(&store))
        wakeUps = std::make_unique<PgSignals>(s.database, postgres->pool());
    else
        wakeUps = std::make_unique<LocalSignals>();
    RelayLimits relay;
    relay.mainSilenceMs = static_cast<std::int64_t>(s.mainSilenceSeconds) * 1000;
    relay.maxQueued = s.liveQueue;
    relay.maxPushBody = s.maxBodyMb * 1024 * 1024;
    // Commands are small: a long queue costs little memory and rides out a burst of orders.
    WorkPool commandWork(2, 1024);
    addLiveRoutes(router, services, *wakeUps, relay, commandWork);

    HttpLimits limits;
    limits.ioTimeout = std::chrono::seconds(s.idleSeconds);
    limits.maxConnections = s.maxConnections;
    limits.maxPerAddress = s.maxPerAddress;
    limits.trustedProxy = s.trustProxy;
    HttpServer server(io, at, router, limits, tls.get());
    server.start();
    running = &server;

    const auto local = server.local();
    logLine(std::string("kelvora-server listening on ") + (tls ? "https://" : "http://") +
            (local.address().is_v6() ? "[" + local.address().to_string() + "]"
                                     : local.address().to_string()) +
            ":" + std::to_string(local.port()));
    logLine("store: " + storeShown +
            (sms        ? "; text messages: " + sms->where()
             : s.devOtp ? "; sign-in codes answered as devCode"
                        : "; text messages not set up"));

    std::vector<std::thread> threads;
    for (unsigned i = 1; i < s.threads; ++i)
        threads.emplace_back([&io] { serve(io); });
    serve(io);
    for (std::thread& t : threads)
        t.join();
    commandWork.stop();
    storeWork.stop();
    pool.stop();
    logLine("kelvora-server stopped");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    const po::options_description options = optionsOf(settings);
    try {
        po::variables_map vm;
        po::store(po::parse_command_line(argc, argv, options), vm);
        if (vm.count("config") && !vm.count("help")) {
            const std::string file = vm["config"].as<std::string>();
            std::ifstream in(file);
            if (!in)
                throw std::invalid_argument("cannot read the options file " + file);
            // Stored after the command line, so an option given there keeps its value.
            po::store(po::parse_config_file(in, options), vm);
        }
        if (vm.count("help")) {
            std::cout << "kelvora-server: the cloud server of kelvora devices (accounts, staff "
                         "phone logins, backup sync).\n\n"
                      << "Usage: kelvora-server [--listen HOST:PORT] [--data FOLDER | --database "
                         "ADDRESS] [options]\n\n"
                      << options
                      << "\nIt logs one line per request to standard error and "
                         "stops cleanly on SIGTERM or SIGINT.\n";
            return 0;
        }
        po::notify(vm);
    } catch (const std::exception& e) {
        std::cerr << "kelvora-server: " << e.what() << "\nTry kelvora-server --help.\n";
        return 2;
    }
    try {
        return run(settings);
    } catch (const std::invalid_argument& e) {
        std::cerr << "kelvora-server: " << e.what() << "\nTry kelvora-server --help.\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kelvora-server: " << e.what() << "\n";
        return 1;
    }
}

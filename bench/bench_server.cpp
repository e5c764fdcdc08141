// kelvora-server over real HTTP on this machine, one request at a time on a kept-alive
// connection: a sync pull of a 500-change page and a sync push of 200 changes, beside /healthz on
// the same server (the cost of HTTP alone); and the pull again while four connections send wrong
// passwords to the sign-in endpoint without pause. Each reports requests per second and its 99th
// percentile.
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawn, so that the server inherits this process's environment.
extern char** environ;

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One kept-alive HTTP/1.1 connection.
class Client {
public:
    // Connects at once and throws on failure. Without no_delay, a small request could be held back
    // until earlier data is acknowledged, and that wait would count as server time.
    explicit Client(unsigned short port) : m_stream(m_io) {
        m_stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        m_stream.socket().set_option(asio::ip::tcp::no_delay(true));
    }
    // The status; the body in `out` when given.
    unsigned call(http::verb verb, const std::string& target, const std::string& body = {},
                  const std::string& token = {}, std::string* out = nullptr) {
        http::request<http::string_body> req(verb, target, 11);
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::content_type, "application/json");
        if (!token.empty())
            req.set(http::field::authorization, "Bearer " + token);
        req.body() = body;
        // Sets the content length from the body, so it has to come after the body is assigned.
        req.prepare_payload();
        http::write(m_stream, req);
        http::response_parser<http::string_body> parser;
        // The library's default limit for a response is 8 MB, and a longer body makes the read
        // throw. A large pulled page gets more room here.
        parser.body_limit(64 * 1024 * 1024);
        // A read may take in bytes beyond the end of the response. They stay in m_buffer for the
        // next call, which is why the buffer belongs to the connection and not to the call.
        http::read(m_stream, m_buffer, parser);
        if (out)
            *out = std::move(parser.get().body());
        return parser.get().result_int();
    }

private:
    // Declared before the stream, which is built on it and must be destroyed first. It is never
    // run, because each operation here blocks until it is done.
    asio::io_context m_io;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
};

// The server process on a free port with a fresh data folder beside the other benchmark data,
// on the same disk; its log goes to a file there.
class Server {
public:
    // Starts the server and returns only once its port is known, so that a client can connect as
    // soon as the object exists. The port is read from the line the server logs when it listens.
    Server() {
        fs::create_directories(KELVORA_BENCH_DATA_DIR);
        std::string pattern = std::string(KELVORA_BENCH_DATA_DIR) + "/server-XXXXXX";
        // mkdtemp replaces the six X's in place, so the string holds the real folder name
        // afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a data folder");
        m_dir = pattern;
        const std::string log = m_dir + "/server.log";
        const std::string data = m_dir + "/data";
        // Port 0 lets the system pick a free port. The two limits are set so high that neither the
        // flood's sign-ins nor the many requests from one address reach them.
        std::vector<std::string> args = {
            KELVORA_SERVER,      "--listen",   "127.0.0.1:0",         "--data",    data,
            "--limit-per-login", "1000000000", "--limit-per-address", "1000000000"};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        // The list has to end in a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 is standard error: what the server writes there goes to the log, where the
        // loop below looks for the port.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // posix_spawn returns an error number directly, with 0 for success, and puts the child's
        // process id in m_pid.
        if (posix_spawn(&m_pid, KELVORA_SERVER, &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " KELVORA_SERVER);
        posix_spawn_file_actions_destroy(&actions);
        const std::regex listening("listening on http://127\\.0\\.0\\.1:(\\d+)");
        // At most 200 tries with 50 ms before each, so about 10 seconds in all. The whole log is
        // read afresh each time, and the loop ends once a port is found; until then m_port is 0.
        for (int i = 0; i < 200 && !m_port; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            std::smatch found;
            if (std::regex_search(text, found, listening))
                m_port = static_cast<unsigned short>(std::stoi(found[1]));
        }
        if (!m_port)
            throw std::runtime_error("the server did not start; see " + log);
    }
    // The server is waited for before its folder is removed, so that it is no longer writing
    // there, and no zombie process is left. The error code keeps a failed removal from throwing
    // out of the destructor.
    ~Server() {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    unsigned short port() const { return m_port; }

private:
    std::string m_dir;
    pid_t m_pid = 0;
    unsigned short m_port = 0;
};

// Registers an owner account and returns its token for later calls. Any status but 200 throws, as
// does an answer without a token, so a benchmark does not start on an account that was not made.
std::string ownerToken(Client& c, const std::string& email) {
    std::string out;
    const nlohmann::json body = {{"name", "Bench"}, {"email", email}, {"password", "bench-pass-1"}};
    if (c.call(http::verb::post, "/auth/register", body.dump(), {}, &out) != 200)
        throw std::runtime_error("cannot register " + email);
    return nlohmann::json::parse(out).at("token");
}

// A paid bill as the devices push it: about 1 KB.
nlohmann::json bill(int n, long long updatedAt) {
    const nlohmann::json lines =
        nlohmann::json::array({{{"n", "Paneer Tikka"}, {"q", 2}, {"p", 280.0}, {"g", 5}},
                               {{"n", "Butter Naan"}, {"q", 3}, {"p", 60.0}, {"g", 5}},
                               {{"n", "Dal Makhani"}, {"q", 1}, {"p", 260.0}, {"g", 5}},
                               {{"n", "Jeera Rice"}, {"q", 1}, {"p", 180.0}, {"g", 5}}});
    // The id depends on n alone, so two bills with the same n and different times are two versions
    // of one record. The order lines travel as JSON text inside the JSON, not as a nested array.
    return {{"collection", "bills"},
            {"id", "bill-" + std::to_string(n)},
            {"updatedAt", updatedAt},
            {"deleted", false},
            {"data",
             {{"fy", "25-26"},
              {"seq", n},
              {"series", "A"},
              {"branch", ""},
              {"table_id", 4},
              {"mode", "Cash"},
              {"sub", 1200.0},
              {"tax", 60.0},
              {"service", 0},
              {"discount", 0},
              {"round", 0},
              {"total", 1260},
              {"lines", lines.dump()},
              {"cust_name", "Rahul Iyer"},
              {"cust_phone", "9741047040"},
              {"created_at", "2025-06-10T14:03:22.000"},
              {"staff", "Ravi Kumar"},
              {"source", "Dine-in"},
              {"commission", 0},
              {"platform_id", ""},
              {"voided", 0},
              {"void_reason", ""},
              {"void_by", ""}}}};
}

// The body of one push: count bills numbered upwards from first, all with the same time.
// batch(100, 100, 1000) holds bill-100 to bill-199.
std::string batch(int first, int count, long long updatedAt) {
    nlohmann::json changes = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        changes.push_back(bill(first + i, updatedAt));
    return nlohmann::json{{"changes", changes}}.dump();
}

// Members are built in the order declared, and each needs the one before: the client needs the
// server's port, and the tokens need the client. Pulls, pushes and wrong passwords have an account
// each, so that pushed bills do not change what a pull returns.
struct World {
    Server server;
    Client setup{server.port()};
    std::string pullToken = ownerToken(setup, "pull@bench.in");
    std::string pushToken = ownerToken(setup, "push@bench.in");
    std::string floodToken = ownerToken(setup, "flood@bench.in");

    World() {
        // Five batches of 100 make bill-0 to bill-499, as many as the limit of 500 in the pull
        // benchmarks' requests.
        for (int first = 0; first < 500; first += 100)
            if (setup.call(http::verb::post, "/sync/push", batch(first, 100, 1000), pullToken) !=
                200)
                throw std::runtime_error("cannot fill the pull account");
    }
};

// Built on the first call and destroyed when the process exits, which is when the server is
// stopped and its folder removed.
World& world() {
    static World w;
    return w;
}

// Times each request, and reports requests per second and the 99th percentile.
template <class Request> void timed(benchmark::State& st, Request request) {
    std::vector<double> ms;
    for (auto _ : st) {
        // Each request is timed here as well, because the library's own timer gives only a total,
        // from which no percentile can be taken.
        const auto start = Clock::now();
        request();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    st.SetItemsProcessed(st.iterations());
    // The times are in ascending order by now. With 200 of them the index is 200 * 99 / 100 = 198,
    // the second longest; with 100 it is 99, the longest.
    st.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// An unexpected status marks the run as failed, so the report shows the error instead of a time
// for answers of the wrong kind.
void expect(unsigned status, unsigned wanted, benchmark::State& st) {
    if (status != wanted)
        st.SkipWithError(("unexpected status " + std::to_string(status)).c_str());
}

// Four connections sending wrong passwords as fast as the server answers them.
class Flood {
public:
    Flood() {
        // Each thread has a connection of its own and waits for an answer before it sends again,
        // so at most four sign-ins are under way at once.
        for (int i = 0; i < 4; ++i)
            m_threads.emplace_back([this] {
                Client c(world().server.port());
                const std::string wrong = nlohmann::json{
                    {"email", "flood@bench.in"},
                    {"password",
                     "wrong-password"}}.dump();
                // Only a 401 counts as a refused password; an answer with any other status is left
                // out of the figure.
                while (!m_stop)
                    if (c.call(http::verb::post, "/auth/login", wrong) == 401)
                        ++m_refused;
            });
    }
    // Each thread finishes the request it is in and then sees the flag. They must be joined here,
    // as they use this object's members and a thread still joinable when destroyed ends the
    // program.
    ~Flood() {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }

    // Wrong passwords refused so far.
    long refused() const { return m_refused; }

private:
    // Atomic because the four threads read the flag and raise the count while the benchmark's
    // thread sets the one and reads the other.
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_refused{0};
    std::vector<std::thread> m_threads;
};
} // namespace

static void BM_Health(benchmark::State& st) {
    // Connected before the timed loop, so that the figures hold requests only and not the opening
    // of the connection.
    Client c(world().server.port());
    timed(st, [&] { expect(c.call(http::verb::get, "/healthz"), 200, st); });
}
// Wall-clock time, because the work is done in another process: this one mostly waits, and its own
// processor time would say little.
BENCHMARK(BM_Health)->Name("server/floor: healthz")->UseRealTime()->Iterations(2000);

static void BM_Pull(benchmark::State& st) {
    Client c(world().server.port());
    std::string body;
    timed(st, [&] {
        // Each pull starts again from 0, so every iteration asks for the same page.
        expect(
            c.call(http::verb::get, "/sync/pull?since=0&limit=500", {}, world().pullToken, &body),
            200, st);
    });
    st.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_Pull)->Name("server/pull of 500 changes")->UseRealTime()->Iterations(200);

static void BM_Push(benchmark::State& st) {
    Client c(world().server.port());
    // Every push replaces the same 200 bills with a newer time: 200 rows written and one synced
    // commit, as a device's batch costs.
    static long long updatedAt = 2000;
    std::vector<std::string> bodies;
    // Bodies are made ahead in sets of eight, to keep the building of JSON out of the library's
    // timing. The first set carries the times 2001 to 2008. The counter is static, so times go on
    // rising if the function is run again.
    for (int i = 0; i < 8; ++i)
        bodies.push_back(batch(0, 200, ++updatedAt));
    std::size_t next = 0;
    timed(st, [&] {
        expect(c.call(http::verb::post, "/sync/push", bodies[next++ % bodies.size()],
                      world().pushToken),
               200, st);
        // After the eighth push next is 8 and the whole set has been used, so it is rebuilt with
        // the times 2009 to 2016. Sending the old bodies again would push times that are no longer
        // newer.
        if (next % bodies.size() == 0) {
            st.PauseTiming();
            for (std::string& b : bodies)
                b = batch(0, 200, ++updatedAt);
            st.ResumeTiming();
        }
    });
}
BENCHMARK(BM_Push)->Name("server/push of 200 changes")->UseRealTime()->Iterations(100);

static void BM_PullDuringFlood(benchmark::State& st) {
    Client c(world().server.port());
    Flood flood;
    // Gives the four threads time to connect and get going, so that the pulls are measured under
    // load from the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Refusals from the warm-up are subtracted later: 30 before and 130 after a run of 2 seconds
    // would give 50 per second.
    const long before = flood.refused();
    const auto start = Clock::now();
    timed(st, [&] {
        expect(c.call(http::verb::get, "/sync/pull?since=0&limit=500", {}, world().pullToken), 200,
               st);
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // How hard the flood pressed meanwhile: each of these was a full Argon2id check.
    st.counters["wrong_per_second"] = static_cast<double>(flood.refused() - before) / seconds;
}
BENCHMARK(BM_PullDuringFlood)
    ->Name("server/pull of 500 changes during a flood of wrong passwords")
    ->UseRealTime()
    ->Iterations(200);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    world(); // the server runs and holds its data before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

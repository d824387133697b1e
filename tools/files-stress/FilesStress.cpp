// Stress of the result files: runs of torv into one folder killed while
// they write, and rounds of runs into one folder at once. After each kill
// and each round the folder must hold one whole set of result files, of one
// run. A SIGTERM or SIGINT leaves nothing else; a SIGKILL can leave hidden
// temporaries only in the instant the files are put in place, and the next
// run there removes them. Bounded by its counts and a time limit per run.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::vector<std::string> kResultNames = {"Torv.txt", "ZnW.txt", "RImp.txt"};
constexpr auto kRunTimeLimit = std::chrono::seconds(20);

struct Options {
    std::string torv;
    std::string workDir;
    int kills = 100;
    int exchangeKills = 100;
    long exchangePauseUs = 20000;
    int rounds = 10;
    int runsPerRound = 10;
    int tables = 10;
    unsigned seed = 1;
    int nproc = 0;
    int user = -1;
    bool keep = false;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A random table of small whole numbers whose last column is the target;
// each table has its own row count, so that each gives its own results.
void WriteTable(const fs::path& path, int rows, std::mt19937& random)
{
    std::ofstream out(path);
    std::uniform_int_distribution<int> value(0, 9);
    std::bernoulli_distribution target(0.4);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 7; ++column)
            out << value(random) << ' ';
        out << (target(random) ? 1 : 0) << '\n';
    }
}

using ResultSet = std::vector<std::string>;

// The folder's entries; the set read only when they are exactly the three
// result files.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ResultSet ReadSet(const fs::path& folder)
{
    ResultSet set;
    for (const std::string& name : kResultNames)
        set.push_back(fs::is_regular_file(fs::symlink_status(folder / name)) ? ReadFile(folder / name) : "<none>");
    return set;
}

class Runner {
public:
    explicit Runner(const Options& options) : m_options(options) {}

    // Starts torv on a table, writing into folder; with a thread limit the
    // run counts against it (as another user where this process is root,
    // since root is not held by it).
    pid_t Start(const fs::path& table, const fs::path& folder, bool limited) const
    {
        return Start(table, folder, limited, "8", 0);
    }

    // The same with another target field, and with a pause before each
    // exchange of names when the files are put in place.
    pid_t Start(const fs::path& table, const fs::path& folder, bool limited, const char* target,
                long exchangePauseUs) const
    {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (limited) {
            if (m_options.user >= 0) {
                const gid_t group = static_cast<gid_t>(m_options.user);
                if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 ||
                    ::setuid(static_cast<uid_t>(m_options.user)) != 0)
                    ::_exit(125);
            }
            const rlimit limit{static_cast<rlim_t>(m_options.nproc), static_cast<rlim_t>(m_options.nproc)};
            ::setrlimit(RLIMIT_NPROC, &limit);
        }
        if (exchangePauseUs > 0)
            ::setenv("TORV_TEST_EXCHANGE_PAUSE_US", std::to_string(exchangePauseUs).c_str(), 1);
        ::execl(m_options.torv.c_str(), m_options.torv.c_str(), table.c_str(), "--target", target, "--numbers", "--out",
                folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // Waits for the run within the time limit; a run that overstays it is
    // killed and counted as hung.
    static int Wait(pid_t child, bool& hung)
    {
        const auto deadline = Clock::now() + kRunTimeLimit;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                hung = true;
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return status;
    }

private:
    const Options& m_options;
};

// Whether the run holds a file in folder open: the files it is writing,
// which have no name yet or a hidden one.
bool WritingInto(pid_t child, const std::string& folder)
{
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    DIR* listing = ::opendir(fds.c_str());
    if (listing == nullptr)
        return false;
    bool writing = false;
    char target[4096];
    while (const dirent* entry = ::readdir(listing)) {
        const std::string link = fds + "/" + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        const std::string_view text(target, static_cast<std::size_t>(length));
        if (text.size() > folder.size() && text.starts_with(folder) && text[folder.size()] == '/') {
            writing = true;
            break;
        }
    }
    ::closedir(listing);
    return writing;
}

struct Table {
    fs::path path;
    ResultSet expected;
};

class Stress {
public:
    explicit Stress(const Options& options) : m_options(options), m_runner(options), m_random(options.seed) {}

    int Run()
    {
        m_root = m_options.workDir.empty() ? MakeTemporaryRoot() : fs::path(m_options.workDir);
        fs::create_directories(m_root / "tables");
        // The limited runs may be another user's, who must reach the tables.
        fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        if (!PrepareTables())
            return 2;
        const bool killsOk = Kills();
        const bool exchangeKillsOk = ExchangeKills();
        const bool roundsOk = Rounds();
        const bool limitOk = m_options.nproc <= 0 || ThreadLimit();
        if (!m_options.keep)
            fs::remove_all(m_root);
        return killsOk && exchangeKillsOk && roundsOk && limitOk ? 0 : 1;
    }

private:
    static fs::path MakeTemporaryRoot()
    {
        std::string pattern = (fs::temp_directory_path() / "torv-files-stress-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a working folder");
        return pattern;
    }

    fs::path FreshFolder(const std::string& name) const
    {
        const fs::path folder = m_root / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }

    bool PrepareTables()
    {
        for (int i = 0; i < m_options.tables; ++i) {
            Table table;
            table.path = m_root / "tables" / ("table" + std::to_string(i) + ".txt");
            WriteTable(table.path, 300 + 47 * i, m_random);
            const fs::path alone = FreshFolder("alone");
            bool hung = false;
            const int status = Runner::Wait(m_runner.Start(table.path, alone, false), hung);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::cerr << "files-stress: a run on " << table.path << " alone failed\n";
                return false;
            }
            table.expected = ReadSet(alone);
            m_tables.push_back(std::move(table));
        }
        return true;
    }

    // The set in folder, as the index of the table whose run wrote it, or
    // nothing when the folder holds anything else: another entry, a
    // missing file, or files of different runs.
    std::optional<std::size_t> WholeSetIn(const fs::path& folder) const
    {
        if (Entries(folder) != std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt"})
            return std::nullopt;
        const ResultSet set = ReadSet(folder);
        for (std::size_t i = 0; i < m_tables.size(); ++i)
            if (m_tables[i].expected == set)
                return i;
        return std::nullopt;
    }

    static void Describe(const std::string& what, const fs::path& folder)
    {
        std::cerr << "files-stress: " << what << "; folder:";
        for (const std::string& name : Entries(folder))
            std::cerr << ' ' << name;
        std::cerr << '\n';
    }

    // How long a run writes: from the moment its files are seen open in the
    // folder to its end, the median of a few runs.
    std::chrono::microseconds WriteDuration(const fs::path& folder) const
    {
        std::vector<std::chrono::microseconds> durations;
        for (int i = 0; i < 9; ++i) {
            const pid_t child = m_runner.Start(m_tables[static_cast<std::size_t>(i) % m_tables.size()].path, folder,
                                               false);
            std::optional<Clock::time_point> seen;
            int status = 0;
            while (::waitpid(child, &status, WNOHANG) == 0)
                if (!seen && WritingInto(child, folder.string()))
                    seen = Clock::now();
            if (seen)
                durations.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - *seen));
        }
        if (durations.empty())
            return std::chrono::microseconds(100);
        std::sort(durations.begin(), durations.end());
        return durations[durations.size() / 2];
    }

    bool Kills()
    {
        if (m_options.kills <= 0)
            return true;
        const fs::path folder = FreshFolder("killed");
        const std::chrono::microseconds writing = WriteDuration(folder);
        std::uniform_int_distribution<long> delay(0, std::max<long>(1, writing.count()));
        int landed = 0;
        int attempts = 0;
        int broken = 0;
        int hung = 0;
        int notRemoved = 0;
        std::map<int, int> bySignal;
        std::map<int, int> leftBySignal;
        const int signals[] = {SIGKILL, SIGTERM, SIGINT};
        while (landed < m_options.kills && attempts < 4 * m_options.kills) {
            ++attempts;
            const std::size_t tableIndex = static_cast<std::size_t>(attempts) % m_tables.size();
            const pid_t child = m_runner.Start(m_tables[tableIndex].path, folder, false);
            const auto deadline = Clock::now() + kRunTimeLimit;
            bool seen = false;
            int status = 0;
            bool ended = false;
            while (!seen && Clock::now() < deadline) {
                if (::waitpid(child, &status, WNOHANG) != 0) {
                    ended = true;
                    break;
                }
                seen = WritingInto(child, folder.string());
            }
            const int signal = signals[attempts % 3];
            if (!ended) {
                std::this_thread::sleep_for(std::chrono::microseconds(delay(m_random)));
                ::kill(child, signal);
                bool overstayed = false;
                status = Runner::Wait(child, overstayed);
                hung += overstayed ? 1 : 0;
            }
            if (WIFSIGNALED(status) && WTERMSIG(status) == signal) {
                ++landed;
                ++bySignal[signal];
            }
            const std::vector<std::string> entries = Entries(folder);
            const bool onlyResults = std::all_of(entries.begin(), entries.end(), [](const std::string& name) {
                return std::find(kResultNames.begin(), kResultNames.end(), name) != kResultNames.end();
            });
            if (!onlyResults) {
                ++leftBySignal[signal];
                Describe("left behind after a kill by signal " + std::to_string(signal), folder);
                // A kill outright may hit the moment the files are being put
                // in place; what it leaves must go with the next run there.
                bool overstayed = false;
                Runner::Wait(m_runner.Start(m_tables[0].path, folder, false), overstayed);
                if (WholeSetIn(folder) != std::size_t{0}) {
                    ++notRemoved;
                    Describe("still there after the next run", folder);
                }
            } else if (!entries.empty() && !WholeSetIn(folder)) {
                // Before the first whole run the folder may still be empty.
                ++broken;
                Describe("no whole set after a kill by signal " + std::to_string(signal), folder);
            }
        }

        std::cout << "kills: " << landed << " landed during the write (" << bySignal[SIGKILL] << " SIGKILL, "
                  << bySignal[SIGTERM] << " SIGTERM, " << bySignal[SIGINT] << " SIGINT) in " << attempts
                  << " runs; write phase median " << writing.count() << " us\n"
                  << "kills: something left behind after " << leftBySignal[SIGKILL] << " SIGKILL, "
                  << leftBySignal[SIGTERM] << " SIGTERM, " << leftBySignal[SIGINT] << " SIGINT; of it still there "
                  << "after the next run: " << notRemoved << "; no whole set after " << broken << "; hung " << hung
                  << '\n';
        return landed == m_options.kills && leftBySignal[SIGTERM] == 0 && leftBySignal[SIGINT] == 0 &&
               notRemoved == 0 && broken == 0 && hung == 0;
    }

    // The set in folder as the table whose run wrote it: the old one, the
    // new one, or neither (a mixed set, or anything else).
    enum class SetSeen { Old, New, Mixed };
    SetSeen Classify(const fs::path& folder, std::size_t oldTable, std::size_t newTable) const
    {
        const ResultSet set = ReadSet(folder);
        if (set == m_tables[oldTable].expected)
            return SetSeen::Old;
        if (set == m_tables[newTable].expected)
            return SetSeen::New;
        return SetSeen::Mixed;
    }

    // Whether the run has begun to put its files in place: its hidden
    // names are there, which happens only in that instant.
    static bool Exchanging(const fs::path& folder)
    {
        for (const std::string& name : Entries(folder))
            if (name.starts_with(".Torv.txt.tmp-") || name == ".torv-set-journal")
                return true;
        return false;
    }

    // Runs killed outright while their files change place with the earlier
    // ones, one exchange after another, each exchange delayed so that a kill
    // lands between two of them. Counts what a reader sees right after the
    // kill, and after the next command into the folder: a run that is
    // refused (two targets), so that it writes nothing of its own.
    bool ExchangeKills()
    {
        if (m_options.exchangeKills <= 0)
            return true;
        if (m_tables.size() < 2) {
            std::cerr << "files-stress: kills inside the exchanges need two tables\n";
            return false;
        }
        const fs::path folder = FreshFolder("exchanged");
        const long window = 3 * m_options.exchangePauseUs;
        std::uniform_int_distribution<long> delay(0, window);
        const auto runWhole = [&](std::size_t table) {
            bool overstayed = false;
            Runner::Wait(m_runner.Start(m_tables[table].path, folder, false), overstayed);
            return table;
        };
        std::size_t current = runWhole(0);
        int landed = 0;
        int attempts = 0;
        int hung = 0;
        int leftBehind = 0;
        std::map<SetSeen, int> afterKill;
        std::map<SetSeen, int> afterNext;
        while (landed < m_options.exchangeKills && attempts < 4 * m_options.exchangeKills) {
            ++attempts;
            const std::size_t next = 1 + static_cast<std::size_t>(attempts) % (m_tables.size() - 1);
            const std::size_t old = current == next ? 0 : current;
            if (old != current)
                current = runWhole(old);
            const pid_t child = m_runner.Start(m_tables[next].path, folder, false, "8", m_options.exchangePauseUs);
            const auto deadline = Clock::now() + kRunTimeLimit;
            int status = 0;
            bool ended = false;
            while (!Exchanging(folder) && Clock::now() < deadline)
                if (::waitpid(child, &status, WNOHANG) != 0) {
                    ended = true;
                    break;
                }
            if (!ended) {
                std::this_thread::sleep_for(std::chrono::microseconds(delay(m_random)));
                ::kill(child, SIGKILL);
                bool overstayed = false;
                status = Runner::Wait(child, overstayed);
                hung += overstayed ? 1 : 0;
            }
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
                current = runWhole(0);
                continue;
            }
            ++landed;
            ++afterKill[Classify(folder, old, next)];
            bool overstayed = false;
            Runner::Wait(m_runner.Start(m_tables[0].path, folder, false, "1,8", 0), overstayed);
            hung += overstayed ? 1 : 0;
            const SetSeen seen = Classify(folder, old, next);
            ++afterNext[seen];
            if (Entries(folder) != std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt"}) {
                ++leftBehind;
                Describe("left behind after the next command", folder);
            }
            if (seen == SetSeen::Mixed) {
                Describe("a mixed set after the next command", folder);
                current = runWhole(0);
            } else {
                current = seen == SetSeen::Old ? old : next;
            }
        }
        const auto counts = [](std::map<SetSeen, int>& seen) {
            return "old set " + std::to_string(seen[SetSeen::Old]) + ", new set " +
                   std::to_string(seen[SetSeen::New]) + ", mixed " + std::to_string(seen[SetSeen::Mixed]);
        };
        std::cout << "exchange kills: " << landed << " SIGKILL inside the exchanges (a pause of "
                  << m_options.exchangePauseUs << " us before each) in " << attempts << " runs\n"
                  << "exchange kills: right after the kill: " << counts(afterKill)
                  << "; after the next command there (a refused run): " << counts(afterNext)
                  << "; something else left " << leftBehind << "; hung " << hung << '\n';
        return landed == m_options.exchangeKills && afterNext[SetSeen::Mixed] == 0 && leftBehind == 0 && hung == 0;
    }

    bool Rounds()
    {
        if (m_options.rounds <= 0)
            return true;
        const fs::path folder = FreshFolder("shared");
        int whole = 0;
        int mixed = 0;
        int failedRuns = 0;
        std::vector<int> wins(m_tables.size(), 0);
        for (int round = 0; round < m_options.rounds; ++round) {
            std::vector<pid_t> children;
            for (int run = 0; run < m_options.runsPerRound; ++run)
                children.push_back(
                    m_runner.Start(m_tables[static_cast<std::size_t>(run) % m_tables.size()].path, folder, false));
            for (const pid_t child : children) {
                bool hung = false;
                const int status = Runner::Wait(child, hung);
                if (hung || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    ++failedRuns;
            }
            if (const std::optional<std::size_t> winner = WholeSetIn(folder)) {
                ++whole;
                ++wins[*winner];
            } else {
                ++mixed;
                Describe("round " + std::to_string(round) + " left no whole set", folder);
            }
        }
        int distinctWinners = 0;
        for (const int count : wins)
            distinctWinners += count > 0 ? 1 : 0;
        std::cout << "rounds: " << m_options.rounds << " rounds of " << m_options.runsPerRound
                  << " runs at once: whole sets " << whole << ", mixed or broken " << mixed << ", failed runs "
                  << failedRuns << ", sets of " << distinctWinners << " different tables came out last\n";
        return mixed == 0 && failedRuns == 0;
    }

    // Each table once more, under the thread limit, its files compared with
    // those of its run without it.
    bool ThreadLimit()
    {
        int identical = 0;
        int different = 0;
        int failed = 0;
        std::string lastFailure;
        for (const Table& table : m_tables) {
            const fs::path folder = FreshFolder("limited");
            if (m_options.user >= 0)
                ::chown(folder.c_str(), static_cast<uid_t>(m_options.user), static_cast<gid_t>(m_options.user));
            bool hung = false;
            const int status = Runner::Wait(m_runner.Start(table.path, folder, true), hung);
            if (hung || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++failed;
                lastFailure = hung ? "hung" : WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                                : "signal " + std::to_string(WTERMSIG(status));
            } else if (ReadSet(folder) == table.expected) {
                ++identical;
            } else {
                ++different;
            }
        }
        std::cout << "thread limit: " << m_tables.size() << " runs with at most " << m_options.nproc
                  << " processes for their user: identical files " << identical << ", different " << different
                  << ", failed runs " << failed << (failed > 0 ? " (" + lastFailure + ")" : "") << '\n';
        return identical == static_cast<int>(m_tables.size());
    }

    const Options& m_options;
    Runner m_runner;
    std::mt19937 m_random;
    fs::path m_root;
    std::vector<Table> m_tables;
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app("Kills runs of torv while they write their result files, and runs several into one folder at "
                 "once. Fails unless every folder is left with one whole set of one run, a SIGTERM or SIGINT leaves "
                 "nothing else behind, and what a SIGKILL leaves goes with the next run there.");
    app.add_option("--torv", options.torv, "the torv executable")->required()->check(CLI::ExistingFile);
    app.add_option("--dir", options.workDir, "working folder (default: a fresh one under the temporary folder)");
    app.add_option("--kills", options.kills, "kills that must land during the write")->capture_default_str();
    app.add_option("--exchange-kills", options.exchangeKills, "kills outright that must land between the exchanges of names")
        ->capture_default_str();
    app.add_option("--exchange-pause-us", options.exchangePauseUs,
                   "pause before each exchange of names in the runs killed there, in microseconds")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--rounds", options.rounds, "rounds of runs at once")->capture_default_str();
    app.add_option("--runs", options.runsPerRound, "runs at once in a round")->capture_default_str();
    app.add_option("--tables", options.tables, "different tables, each with its own results")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--seed", options.seed, "seed of the tables and the kill moments")->capture_default_str();
    app.add_option("--nproc", options.nproc,
                   "also run each table under this limit on processes and threads, and compare its files");
    app.add_option("--user", options.user, "user id of the limited runs (default when root: 65534)");
    app.add_flag("--keep", options.keep, "keep the working folder");
    CLI11_PARSE(app, argc, argv);
    options.torv = fs::absolute(options.torv).string();
    if (options.nproc > 0 && options.user < 0 && ::geteuid() == 0)
        options.user = 65534;
    try {
        return Stress(options).Run();
    } catch (const std::exception& error) {
        std::cerr << "files-stress: " << error.what() << '\n';
        return 2;
    }
}

// Both engines on one table and one choice of the form: every refresh,
// progress position and message, the result list, the status and the three
// result files must be the same. The first bytes choose the target, the
// value, the mask and the options; the rest is the table file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CTORV_SiView.h"

using namespace torv;

namespace fs = std::filesystem;

namespace {

// Larger tables only slow the plain engine down without new paths.
constexpr std::size_t kMaxInput = 6000;

// Records what a window would show, in order.
class Recorder : public CViewHost {
public:
    explicit Recorder(std::string table) : m_table(std::move(table)) {}
    void UpdateData(ViewState& view, bool save) override
    {
        events.push_back(save ? "read" : "write " + view.m_strStatus);
    }
    void MessageBox(const std::string& text) override { events.push_back("message " + text); }
    bool ChooseTableFile(std::string& pathName, std::string& fileName) override
    {
        pathName = m_table;
        fileName = "table.txt";
        return true;
    }
    void ProgressChanged(const ViewState& view, ProgressCall call) override
    {
        const ProgressState& p = view.m_progress;
        switch (call) {
        case ProgressCall::SetRange:
            events.push_back("range " + std::to_string(p.lower) + " " + std::to_string(p.upper));
            break;
        case ProgressCall::SetStep:
            events.push_back("step " + std::to_string(p.step));
            break;
        case ProgressCall::SetPos:
            // The plain engine repeats a position once per test; only changes show.
            if (events.size() < 2 || events[events.size() - 2] != "pos " + std::to_string(p.pos))
                events.push_back("pos " + std::to_string(p.pos));
            else
                events.pop_back();
            break;
        }
    }
    std::int64_t CurrentTime() override { return 0; }
    std::vector<std::string> events;

private:
    std::string m_table;
};

struct Outcome {
    std::vector<std::string> events;
    std::vector<std::string> list;
    std::string status;
    std::string files;
    bool operator==(const Outcome&) const = default;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(none)";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

struct Choice {
    std::string target, value, mask;
    int inverse = 0, numbers = 0;
    double tolerance = 0.0;
};

Outcome Run(const fs::path& dir, const Choice& choice, CTORV_SiView::Engine engine)
{
    const fs::path out = dir / (engine == CTORV_SiView::Engine::Fast ? "fast" : "plain");
    fs::remove_all(out);
    fs::create_directories(out);
    Recorder host((dir / "table.txt").string());
    // One working state per engine for the whole session, as in the program;
    // every run loads its table anew.
    static WorkState plainWork;
    static WorkState fastWork;
    CTORV_SiView view(engine == CTORV_SiView::Engine::Fast ? fastWork : plainWork, host);
    view.m_engine = engine;
    view.OnInitialUpdate();
    view.OnOpenTable();
    view.m_strTarget = choice.target;
    view.m_strValue = choice.value;
    view.m_strMask = choice.mask;
    view.m_bInverse = choice.inverse;
    view.m_bNumbers = choice.numbers;
    view.m_tolerance = choice.tolerance;
    view.m_outputDir = out.string() + "/";
    view.OnRun();
    return {host.events, view.m_listResult, view.m_strStatus,
            ReadFile(out / "Torv.txt") + '\0' + ReadFile(out / "ZnW.txt") + '\0' + ReadFile(out / "RImp.txt")};
}

// A directory of its own for the session's table and result files, removed at exit.
struct SessionDir {
    SessionDir()
    {
        std::string pattern = (fs::temp_directory_path() / "torv-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~SessionDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

const fs::path& WorkDir()
{
    static const SessionDir dir;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || size > kMaxInput)
        return 0;
    const fs::path& dir = WorkDir();
    std::ofstream(dir / "table.txt", std::ios::binary).write(reinterpret_cast<const char*>(data + 4), size - 4);

    // Byte 0: the target column; byte 1: the options, the value and the
    // tolerance; bytes 2 and 3: the masked columns among the first sixteen.
    Choice choice;
    choice.target = "X" + std::to_string(data[0] % 16 + 1) + ".;";
    choice.inverse = data[1] & 1;
    choice.numbers = (data[1] >> 1) & 1;
    static const char* const values[] = {"1.0", "0", "2", "-0", "0.5", "1", "abc", " "};
    choice.value = values[(data[1] >> 2) & 7];
    static const double tolerances[] = {0.0, 0.0, 0.0, 0.0, 0.05, 0.1, 0.25, 0.5};
    choice.tolerance = tolerances[data[1] >> 5];
    const unsigned mask = data[2] | data[3] << 8;
    for (int col = 0; col < 16; ++col)
        if (mask >> col & 1)
            choice.mask += "X" + std::to_string(col + 1) + ".;";

    const Outcome plain = Run(dir, choice, CTORV_SiView::Engine::Plain);
    const Outcome fast = Run(dir, choice, CTORV_SiView::Engine::Fast);
    if (!(plain == fast)) {
        std::fprintf(stderr, "the engines differ\n");
        std::abort();
    }
    return 0;
}

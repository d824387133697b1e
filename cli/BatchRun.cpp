#include "BatchRun.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#include "CTORV_SiView.h"
#include "BatchHost.h"
#include "BatchOptions.h"
#include "Cp1251.h"
#include "Version.h"

namespace torv {

namespace {

void PrintLines(const std::vector<std::string>& lines, std::ostream& out)
{
    for (const std::string& line : lines)
        out << Utf8FromCp1251(line) << '\n';
}

// Why a table gave no variables, where the view showed no message.
void ExplainEmptyTable(const CTORV_SiView& view, std::ostream& err)
{
    if (view.m_tooLongLine > 0)
        err << "Строка " << view.m_tooLongLine << " таблицы содержит больше 200 чисел: таблица не загружена.\n";
}

// A line break or another control character in the value would end up
// inside the lines of Torv.txt.
bool HoldsControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto options = ParseBatchOptions(args, error);
    if (!options) {
        err << "torv: " << error << "\n" << kUsage;
        return 2;
    }
    if (options->help) {
        out << kUsage;
        return 0;
    }
    if (options->version) {
        out << "torv " << kVersion << '\n';
        return 0;
    }
    if (HoldsControlCharacter(options->value)) {
        err << "torv: --value holds a control character\n" << kUsage;
        return 2;
    }

    CBatchHost host(err, options->table, std::filesystem::path(options->table).filename().string());
    auto work = std::make_unique<WorkState>();
    CTORV_SiView view(*work, host);
    view.OnInitialUpdate();
    view.OnOpenTable();

    if (view.m_listVars.empty()) {
        ExplainEmptyTable(view, err);
        if (!options->list)
            err << '\n';
        return 1;
    }
    if (options->list) {
        PrintLines(view.m_listVars, out);
        return 0;
    }

    const int columns = work->g_colCount;
    const auto target = FieldTokens(*options->target, columns, error);
    const auto mask = target ? FieldTokens(options->mask.value_or(""), columns, error) : std::nullopt;
    if (!target || !mask) {
        err << "torv: " << error << "\n" << kUsage;
        return 2;
    }
    RunSettings settings;
    settings.target = *target;
    settings.mask = *mask;
    settings.value = Cp1251FromUtf8(options->value);
    settings.inverse = options->inverse;
    settings.numbers = options->numbers;
    settings.engine = options->plainEngine ? EngineKind::Plain : EngineKind::Fast;
    if (options->outDir)
        settings.outputDir = *options->outDir;

    const RunOutcome& outcome = view.Run(settings);
    PrintLines(outcome.resultList, out);
    err << Utf8FromCp1251(outcome.status) << '\n';
    return outcome.end == RunEnd::Reported && outcome.AllFilesWritten() ? 0 : 1;
}

}  // namespace torv

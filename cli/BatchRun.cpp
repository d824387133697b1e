#include "BatchRun.h"

#include <filesystem>
#include <memory>
#include <ostream>

#include "CTORV_SiView.h"
#include "BatchHost.h"
#include "BatchOptions.h"
#include "Cp1251.h"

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

// An empty path has no absolute form; it stays empty, so that the open
// fails with its message instead of the command ending in an exception.
std::filesystem::path AbsolutePath(const std::string& given)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(given, error);
    return error ? std::filesystem::path(given) : path.lexically_normal();
}

// The core keeps paths in Windows-1251; a path that it cannot hold exactly
// would name another file, so such a path is refused.
bool HeldByCp1251(const std::filesystem::path& path, std::ostream& err)
{
    const std::string utf8 = path.string();
    if (Utf8FromCp1251(Cp1251FromUtf8(utf8)) == utf8)
        return true;
    err << "Путь «" << utf8 << "» содержит символы, которых нет в кодировке Windows-1251: файл не может быть открыт.\n";
    return false;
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

    const std::filesystem::path table = AbsolutePath(options->table);
    if (!HeldByCp1251(table, err) || (options->outDir && !HeldByCp1251(AbsolutePath(*options->outDir), err)))
        return 1;
    CBatchHost host(err, Cp1251FromUtf8(table.string()), Cp1251FromUtf8(table.filename().string()));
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
    settings.tolerance = options->tolerance;
    settings.engine = options->plainEngine ? EngineKind::Plain : EngineKind::Fast;
    if (options->outDir)
        settings.outputDir = Cp1251FromUtf8(AbsolutePath(*options->outDir).string());

    const RunOutcome outcome = view.Run(settings);
    PrintLines(outcome.resultList, out);
    err << Utf8FromCp1251(outcome.status) << '\n';
    return outcome.end == RunEnd::Reported && outcome.AllFilesWritten() ? 0 : 1;
}

}  // namespace torv

/*
 * Runs a table file through the opening and running code and turns what comes out into text that
 * can be compared. RunOnFile opens the table into the caller's WorkState, runs it with a recording
 * sink and then reads the result files. InexactTerm and FalseTermText check a model row by row
 * against a WorkState, which must still hold the table that model was found on. The first tests
 * the model's own bounds, the second the rounded ones written to RImp.txt, and both answer with
 * the first mismatch as a sentence.
 */
#include "WholeRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/model/FormatNumber.h"
#include "core/run/OpenedTable.h"
#include "tests/support/RunSettings.h"
#include "core/run/Runner.h"
#include "core/model/ShownPath.h"
#include "RecordingSink.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

// A file that exists but is empty gives "", so it stays distinct from one that was not written.
std::string FileOrNone(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(none)";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Hexadecimal floating point loses no bits, so neighbouring doubles give different texts where a
// short decimal would hide the difference: 0.5 becomes 0x1p-1.
std::string Exact(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

template <typename Number>
std::string Joined(const std::vector<Number>& numbers)
{
    std::string text;
    for (const Number n : numbers)
        text += std::to_string(n) + ";";
    return text;
}

}  // namespace

WholeRun RunOnFile(WorkState& work, const fs::path& table, const fs::path& outDir, RunSettings settings)
{
    // Without this, a run that writes nothing would be reported with the files of the run before.
    // The table must lie outside outDir, or it is deleted before it is opened.
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    const TableSource source{table.string(), ShownPath(table.string()), Cp1251FromUtf8(table.filename().string())};
    OpenTableFile(work, source.path, source.shownPath, false);
    settings.outputDir = outDir.string() + "/";
    RecordingSink sink;
    WholeRun run;
    run.outcome = RunTable(work, RequestOf(settings), source, sink);
    run.events = WithoutRepeatedPositions(sink.events);
    run.torv = FileOrNone(outDir / "Torv.txt");
    run.znw = FileOrNone(outDir / "ZnW.txt");
    run.rimp = FileOrNone(outDir / "RImp.txt");
    return run;
}

std::vector<std::string> WithoutRepeatedPositions(const std::vector<std::string>& events)
{
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The pair is compared with the last two events kept, not the last two read, so a series
        // of any length shrinks to one pair: pos 5, write A, pos 5, write A, pos 6 becomes pos 5,
        // write A, pos 6.
        const bool repeat = events[i].starts_with("pos ") && i + 1 < events.size() && kept.size() >= 2 &&
                            kept[kept.size() - 2] == events[i] && kept.back().starts_with("write") &&
                            events[i + 1] == kept.back();
        if (repeat)
            ++i;
        else
            kept.push_back(events[i]);
    }
    return kept;
}

std::string InexactTerm(const Model& model, const WorkState& work)
{
    if (model.targetColumns.size() != 1)
        return "the model names " + std::to_string(model.targetColumns.size()) + " target columns";
    // Columns and rows are numbered from 1 in the model but indexed from 0 in the table, hence the
    // - 1 here and the r + 1 below.
    const int target = model.targetColumns[0] - 1;
    for (const Term& term : model.terms) {
        std::vector<int> covered;
        std::vector<int> coveredNonTarget;
        for (int r = 0; r < work.g_rowCount; ++r) {
            const auto& row = work.g_table[r];
            if (!term.Covers(row))
                continue;
            // With inverse set the comparison flips: for value 1, a row holding 1 is then
            // non-target and every other row is a target.
            const bool isTarget = (row[target] == model.value) != model.inverse;
            (isTarget ? covered : coveredNonTarget).push_back(r + 1);
        }
        // The vectors are compared in order, so a term must list its rows ascending to match.
        if (covered != term.rows)
            return "term " + std::to_string(term.number) + " covers the target rows " + Joined(covered) +
                   " instead of " + Joined(term.rows);
        if (coveredNonTarget != term.nonTargetRows)
            return "term " + std::to_string(term.number) + " covers the non-target rows " + Joined(coveredNonTarget) +
                   " instead of " + Joined(term.nonTargetRows);
    }
    return {};
}

namespace {

// One condition of RImp.txt: term;lower;"<" or "<=";variable;"<" or "<=";upper, with decimal commas.
struct TextFactor {
    int term = 0;
    std::string lower, upper;
    bool lowerInclusive = false, upperInclusive = false;
    int column = 0;
};

std::vector<TextFactor> ReadConditions(const std::string& rimp)
{
    std::vector<TextFactor> factors;
    std::istringstream lines(rimp);
    std::string line;
    while (std::getline(lines, line)) {
        // The text was read in binary, so a carriage return would otherwise stay on the last
        // field, the upper bound, and spoil its comparison as text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ';');)
            fields.push_back(field);
        if (fields.size() != 6)
            continue;
        // Turns 0,5 into 0.5, the form strtod reads in the C locale.
        const auto number = [](std::string text) {
            std::replace(text.begin(), text.end(), ',', '.');
            return text;
        };
        // The quotation marks are part of the field, so they are part of the comparison; anything
        // but a quoted <= counts as a strict bound.
        factors.push_back({std::atoi(fields[0].c_str()), number(fields[1]), number(fields[5]), fields[2] == "\"<=\"",
                           fields[4] == "\"<=\"", std::atoi(fields[3].c_str())});
    }
    return factors;
}

}  // namespace

std::string FalseTermText(const Model& model, const WorkState& work, const std::string& rimp)
{
    if (model.targetColumns.size() != 1)
        return {};
    const int target = model.targetColumns[0] - 1;
    const std::vector<TextFactor> factors = ReadConditions(rimp);
    for (const Term& term : model.terms) {
        for (int r = 0; r < work.g_rowCount; ++r) {
            const auto& row = work.g_table[r];
            const bool isTarget = (row[target] == model.value) != model.inverse;
            // Target rows, and non-target rows the model's term itself covers, say nothing about
            // the text being looser than the model.
            if (isTarget || term.Covers(row))
                continue;
            bool admitted = true;
            // Since admitted starts true, a term with no conditions in the text would seem to
            // admit every row; this flag leaves such a term out.
            bool hasFactor = false;
            for (const TextFactor& f : factors) {
                if (f.term != term.number)
                    continue;
                hasFactor = true;
                const double x = row[f.column - 1];
                const std::string shown = FormatNumber(x, 6);
                // Rounding can move a bound past the value it came from. If the model's strict
                // lower bound is 1/3, a row holding 1/3 is kept out, yet it lies above the text's
                // 0.333333 and would be reported wrongly.
                if (f.lower == shown || f.upper == shown) {
                    admitted = false;
                    break;
                }
                const double lower = std::strtod(f.lower.c_str(), nullptr);
                const double upper = std::strtod(f.upper.c_str(), nullptr);
                admitted = admitted && (f.lowerInclusive ? x >= lower : x > lower) && (f.upperInclusive ? x <= upper : x < upper);
            }
            if (hasFactor && admitted)
                return "the text of term " + std::to_string(term.number) + " admits the non-target row " + std::to_string(r + 1);
        }
    }
    return {};
}

std::string ModelText(const Model& m)
{
    std::string text = "table " + m.tablePath + "\nsize " + std::to_string(m.rowCount) + " x " +
                       std::to_string(m.columnCount) + "\ntarget " + Joined(m.targetColumns) + " value " +
                       m.valueText + " = " + Exact(m.value) + "\nmask " + Joined(m.maskColumns) + "\ninverse " +
                       std::to_string(m.inverse) + " numbers " + std::to_string(m.numbers) + " tolerance " + Exact(m.tolerance) + "\nrows " +
                       std::to_string(m.targetRows) + " / " + std::to_string(m.nonTargetRows) + " collisions " +
                       std::to_string(m.collisions) + "\n";
    for (const Term& term : m.terms) {
        text += "term " + std::to_string(term.number) + " M=" + std::to_string(term.rank) + " rows " +
                Joined(term.rows) + " non-target " + Joined(term.nonTargetRows) + "\n";
        // Each bound is followed by its own sign, so 1 < x <= 2 on column 3 reads "factor X3
        // 0x1p+0 < 0x1p+1 <=".
        const auto factorLines = [&text](const char* kind, const std::vector<Factor>& factors) {
            for (const Factor& f : factors)
                text += std::string(kind) + " X" + std::to_string(f.column) + " " + Exact(f.lower) +
                        (f.lowerInclusive ? " <= " : " < ") + Exact(f.upper) + (f.upperInclusive ? " <=" : " <") + "\n";
        };
        factorLines("  factor", term.factors);
        factorLines("  first", term.firstFactors);
    }
    return text;
}

}  // namespace torv

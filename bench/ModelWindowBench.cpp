// The model window on a large model (Google Benchmark): filling it with
// 1,000 terms found on a 10,000-row table, first paint included, and
// drawing one term's picture with 10,000 dots. Run
// bench/bench_model_window --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <random>

#include "gui/ModelData.h"
#include "gui/ModelWindow.h"
#include "gui/TermPicture.h"

using namespace torv;

namespace {

constexpr int kRows = 10'000;
constexpr int kColumns = 10;  // the last is the target

struct BigModel {
    std::vector<double> values;
    Model model;
    TableView Table() const { return TableView{values.data(), kColumns, kRows, kColumns}; }
};

// A fixed random table and terms of one to four factors whose bounds come
// from the table's values, as the search's do.
BigModel MakeBigModel(int termCount, int maxFactors)
{
    BigModel big;
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    big.values.resize(static_cast<std::size_t>(kRows) * kColumns);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column)
            big.values[row * kColumns + column] = value(random);
        big.values[row * kColumns + kColumns - 1] = row % 2;
    }
    Model& model = big.model;
    model.rowCount = kRows;
    model.columnCount = kColumns;
    model.targetColumns = {kColumns};
    model.value = 1.0;
    std::uniform_int_distribution<int> column(1, kColumns - 1);
    std::uniform_int_distribution<int> factorCount(1, maxFactors);
    for (int number = 1; number <= termCount; ++number) {
        Term term;
        term.number = number;
        const int factors = factorCount(random);
        for (int f = 0; f < factors; ++f) {
            const double a = value(random);
            const double b = value(random);
            term.factors.push_back(Factor{column(random), std::min(a, b), f % 2 == 0, std::max(a, b), f % 2 == 1});
        }
        for (int row = 0; row < kRows; row += 2)
            if (term.Covers(&big.values[row * kColumns]))
                term.rows.push_back(row + 1);
        term.rank = static_cast<unsigned>(term.rows.size());
        model.terms.push_back(std::move(term));
    }
    return big;
}

void FillModelWindow(benchmark::State& state)
{
    const BigModel big = MakeBigModel(1000, 4);
    ModelWindow window(nullptr);
    window.resize(1000, 760);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.ShowModel(std::make_unique<ModelData>(MakeModelData(big.model, big.Table())));
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(FillModelWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of the fill that is no display: covers and ranges.
void MakeModelDataOnly(benchmark::State& state)
{
    const BigModel big = MakeBigModel(1000, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeModelData(big.model, big.Table()));
}
BENCHMARK(MakeModelDataOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void DrawTermPicture(benchmark::State& state)
{
    BigModel big = MakeBigModel(1, 1);
    const ModelData data = MakeModelData(big.model, big.Table());
    QImage image(900, 300, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        TermPicture::Paint(painter, image.size(), data, 0);
    }
    state.counters["dots"] = static_cast<double>(data.rowCount * data.model.terms[0].factors.size());
}
BENCHMARK(DrawTermPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

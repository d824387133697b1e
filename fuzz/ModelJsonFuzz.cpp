// The model reader on arbitrary bytes: it gives a model or refuses the text
// with its error, never anything else; a model it gives is written and read
// back to the same document, and every column and row in it lies in its table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ModelJson.h"

using namespace torv;

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Model model;
    try {
        model = ModelFromJson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const ModelFormatError&) {
        return 0;
    }
    const auto inRange = [](int value, int last) { return value >= 1 && value <= last; };
    Require(inRange(model.targetColumns.front(), model.columnCount), "target column in the table");
    for (const int column : model.maskColumns)
        Require(inRange(column, model.columnCount), "mask column in the table");
    for (const Term& term : model.terms) {
        for (const Factor& factor : term.factors)
            Require(inRange(factor.column, model.columnCount), "factor column in the table");
        for (const int row : term.rows)
            Require(inRange(row, model.rowCount), "row in the table");
    }
    const std::string written = ModelToJson(model);
    Require(ModelToJson(ModelFromJson(written)) == written, "written and read back alike");
    return 0;
}

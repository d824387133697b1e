// The model reader on arbitrary bytes: it gives a model or refuses the text
// with its error, never anything else; a model it gives is written and read
// back to the same document, and every column and row in it lies in its table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "formats/ModelJson.h"
#include "FuzzProperty.h"

using namespace torv;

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

    // The classes beside the model, when it has them: what a prediction
    // indexes must lie within them.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<ModelClasses> classes;
    try {
        classes = ModelClassesFromJson(text);
    } catch (const ModelFormatError&) {
        return 0;
    }
    if (!classes)
        return 0;
    const ClassModels& models = classes->models;
    Require(!models.classes.empty(), "some class");
    Require(models.majority >= 0 && models.majority < static_cast<int>(models.classes.size()), "majority among the classes");
    Require(static_cast<int>(models.columnSpread.size()) == model.columnCount, "one spread per column");
    for (const ClassModels::Class& c : models.classes)
        for (const Term& term : c.model.terms)
            for (const Factor& factor : term.factors)
                Require(inRange(factor.column, model.columnCount), "class factor column in the table");
    const std::string withClasses = ModelToJson(model, *classes);
    Require(ModelToJson(model, *ModelClassesFromJson(withClasses)) == withClasses, "classes written and read back alike");
    return 0;
}

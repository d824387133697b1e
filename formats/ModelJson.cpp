/*
 * Writes a model, with or without its per-class models, as a JSON document and reads it back with
 * types and ranges checked. Writing goes through ModelDocument, to which the variant with classes
 * appends one more object; reading goes from ParsedDocument, which tests format and version, to
 * ModelOf and then ClassesOf. A Reader carries a node together with its place, so a wrong entry
 * ends in a ModelFormatError that says where it stands. Writer and reader share no list of keys,
 * so a key changed on one side must be changed on the other.
 */
#include "ModelJson.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/model/Capacity.h"
#include "ColumnLabel.h"
#include "core/model/Cp1251.h"
#include "core/model/NumberRules.h"
#include "core/model/Tolerance.h"

namespace torv {

namespace {

// Written in the order of its keys; read into a map, whose look-ups and
// inserts stay cheap however many keys an object holds.
using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// The error texts in ParsedDocument spell out this name and the version below, so they have to
// change along with the constants.
constexpr const char* kFormat = "torv-model";
constexpr int kVersion = 1;

// Walks a document, naming the place of every fault it finds ("terms[2].rows[0]").
class Reader {
public:
    // Keeps a reference to the node, not a copy: the parsed document must outlive every Reader
    // made from it. A child Reader refers to the document as well, so it may outlive its parent
    // Reader.
    Reader(const ReadJson& node, std::string place) : m_node(node), m_place(std::move(place)) {}

    Reader operator[](const char* key) const
    {
        if (!m_node.is_object())
            Fail("is not an object");
        // Uses find because a const object cannot take a new key; a missing key is reported under
        // its full place, as in "terms[2].rank is missing".
        const auto found = m_node.find(key);
        if (found == m_node.end())
            throw ModelFormatError(Place(key) + " is missing");
        return Reader(*found, Place(key));
    }

    // A key whose value is null still counts as present, so an optional entry written as null is
    // read and then refused by its typed reader. On a node that is not an object the answer is
    // false.
    bool Has(const char* key) const { return m_node.is_object() && m_node.contains(key); }
    bool IsNull() const { return m_node.is_null(); }

    std::vector<Reader> Items() const
    {
        if (!m_node.is_array())
            Fail("is not a list");
        std::vector<Reader> items;
        for (std::size_t i = 0; i < m_node.size(); ++i)
            items.emplace_back(m_node[i], m_place + "[" + std::to_string(i) + "]");
        return items;
    }

    int Integer(long long lowest, long long highest) const
    {
        // Goes by how the number is written: 3 is accepted, 3.0 is held as a floating-point number
        // and refused.
        if (!m_node.is_number_integer())
            Fail("is not a whole number");
        // A whole number beyond the signed range is held unsigned.
        const bool huge = m_node.is_number_unsigned() && m_node.get<unsigned long long>() > static_cast<unsigned long long>(highest);
        // Reading 18446744073709551615 as a signed number would give -1, so a huge value is
        // replaced by highest first. As highest itself is in range, the test below has to ask for
        // huge again. The comparison as unsigned needs a highest that is not negative, and the
        // final cast needs limits that fit an int.
        const long long value = huge ? highest : m_node.get<long long>();
        if (huge || value < lowest || value > highest)
            Fail("is not one of " + std::to_string(lowest) + ".." + std::to_string(highest));
        return static_cast<int>(value);
    }

    double Number() const
    {
        // Whole numbers pass too, so a bound written as 5 reads as 5.0.
        if (!m_node.is_number())
            Fail("is not a number");
        return m_node.get<double>();
    }

    // A number the command line would take for the same mean: from lowest
    // (included) up to but not including below.
    double NumberFrom(double lowest, double below, const std::string& range) const
    {
        const double value = Number();
        // The upper end is excluded: with the range 0 to 1, 0 passes and 1 fails. An infinite
        // upper end lets through every finite number from lowest on.
        if (!(value >= lowest && value < below))
            Fail("is not " + range);
        return value;
    }

    bool Boolean() const
    {
        if (!m_node.is_boolean())
            Fail("is not true or false");
        return m_node.get<bool>();
    }

    std::string Text() const
    {
        if (!m_node.is_string())
            Fail("is not a text");
        return m_node.get<std::string>();
    }

    [[noreturn]] void Fail(const std::string& what) const { throw ModelFormatError(m_place + " " + what); }

private:
    // The root has an empty place, so its keys appear as "table" and not as ".table"; deeper ones
    // are joined with dots, as in "table.rows".
    std::string Place(const char* key) const { return m_place.empty() ? std::string(key) : m_place + "." + key; }

    const ReadJson& m_node;
    std::string m_place;
};

Json Columns(const std::vector<int>& columns)
{
    Json list = Json::array();
    for (const int column : columns)
        list.push_back(column);
    return list;
}

// A side of a factor without a wall (a box open there) is null: JSON has
// no infinity.
Json Bound(double value) { return std::isinf(value) ? Json(nullptr) : Json(value); }

Json TermsJson(const Model& model)
{
    Json terms = Json::array();
    for (const Term& term : model.terms) {
        Json factors = Json::array();
        for (const Factor& factor : term.factors)
            factors.push_back({{"column", factor.column},
                               {"name", ColumnLabel(model, factor.column)},
                               {"lower", Bound(factor.lower)},
                               {"lower_inclusive", factor.lowerInclusive},
                               {"upper", Bound(factor.upper)},
                               {"upper_inclusive", factor.upperInclusive}});
        // The name in each factor is for people reading the file; ReadTerms takes the column
        // number and ignores the name.
        Json item = {{"number", term.number}, {"rank", term.rank}, {"rows", term.rows}, {"factors", factors}};
        // Exact terms cover no non-target row; their files stay as they were.
        if (model.tolerance > 0.0 || !term.nonTargetRows.empty())
            item["non_target_rows"] = term.nonTargetRows;
        terms.push_back(std::move(item));
    }
    return terms;
}

Json CountsJson(const Model& model)
{
    return {{"target_rows", model.targetRows}, {"non_target_rows", model.nonTargetRows}, {"collisions", model.collisions}};
}

Json ModelDocument(const Model& model)
{
    // Stays null when the table has no header, which the reader takes as an empty list of names,
    // so labels fall back to the X form after reading as well.
    Json names = nullptr;
    if (!model.columnNames.empty())
        names = model.columnNames;
    const int targetColumn = model.targetColumns.empty() ? 0 : model.targetColumns.front();
    Json document = {
        {"format", kFormat},
        {"version", kVersion},
        {"table", {{"path", model.tablePath}, {"rows", model.rowCount}, {"columns", model.columnCount}, {"names", names}}},
        {"target",
         {{"column", targetColumn},
          {"name", ColumnLabel(model, targetColumn)},
          {"value", Utf8FromCp1251(model.valueText)},
          {"value_number", model.value},
          {"inverse", model.inverse}}},
        {"mask", Columns(model.maskColumns)},
    };
    // Left out at zero, and ModelOf reads the key only when it is there.
    if (model.tolerance > 0.0)
        document["tolerance"] = model.tolerance;
    document["counts"] = CountsJson(model);
    document["terms"] = TermsJson(model);
    return document;
}

// A path or name that is not UTF-8 is kept readable rather than refused.
std::string Dumped(const Json& document) { return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace

std::string ModelToJson(const Model& model) { return Dumped(ModelDocument(model)); }

std::string ModelToJson(const Model& model, const ModelClasses& classes)
{
    // The classes are added to the same document a plain model gives, so ModelOf can read the
    // model from either kind of file.
    Json document = ModelDocument(model);
    const ClassMeans& means = classes.means;
    Json models = Json::array();
    for (const ClassModels::Class& c : classes.models.classes) {
        // A copy is labelled with the table's column names, because TermsJson takes the names in
        // the factors from the model it is given.
        Model named = c.model;
        named.columnNames = model.columnNames;
        Json terms = TermsJson(named);
        // Kept so that the model reads whole, but marked: below the
        // min-rank a term takes no part in prediction.
        const unsigned least = LeastVotingRank(c.model, means.rule);
        // TermsJson writes one item per term in order, so index t means the same term in both
        // lists. With a least rank of 3, a term of rank 2 is marked and one of rank 3 is not. The
        // mark is not read back: ReadTerms restores the rank, and the min-rank is stored among the
        // means.
        for (std::size_t t = 0; t < c.model.terms.size(); ++t)
            if (c.model.terms[t].rank < least)
                terms[t]["votes"] = false;
        // The class keeps its value text as UTF-8, so it is written without the conversion the
        // model's own text needs.
        models.push_back({{"value", c.valueText},
                          {"value_number", c.value},
                          {"training_rows", c.trainingRows},
                          {"counts", CountsJson(c.model)},
                          {"terms", terms}});
    }
    Json meansJson = {{"tolerance", means.tolerance},
                      {"edit_neighbours", means.editNeighbours},
                      {"min_rank", means.rule.minRank},
                      {"nearest", means.rule.nearest},
                      {"soft", means.rule.soft}};
    // Files of votes by rank alone stay as they were.
    if (means.rule.confidence)
        meansJson["confidence"] = true;
    // Files of the exact terms stay as they were.
    if (means.boxes) {
        meansJson["boxes"] = true;
        meansJson["box_prune_share"] = means.boxPruneShare;
    }
    if (means.compact)
        meansJson["compact"] = true;
    // majority is a position in the models list, counted from 0, not a class value.
    document["classes"] = {
        {"means", meansJson},
        {"majority", classes.models.classes.empty() ? 0 : classes.models.majority},
        {"edited_rows", classes.models.editedRows},
        {"column_spread", classes.models.columnSpread},
        {"models", models},
    };
    return Dumped(document);
}

namespace {

ReadJson ParsedDocument(std::string_view json)
{
    ReadJson document;
    try {
        document = ReadJson::parse(json);
    } catch (const ReadJson::exception& error) {
        // Not only syntax: a number beyond the double range is refused as well.
        throw ModelFormatError(std::string("the model file is not JSON: ") + error.what());
    }
    // contains is asked before the brackets because on a document that is not const they would
    // insert a null entry for a missing key. The kind is checked too, so a format that is not a
    // text gets the same message as a foreign file.
    if (!document.is_object() || !document.contains("format") || !document["format"].is_string() ||
        document["format"] != kFormat)
        throw ModelFormatError("the file is not a TORV model (its \"format\" is not \"torv-model\")");
    if (!document.contains("version") || document["version"] != kVersion)
        throw ModelFormatError("the model's \"version\" is not 1, the only version this program reads");
    return document;
}

constexpr long long kMaxInt = std::numeric_limits<int>::max();
constexpr const char* kToleranceRange = "from 0 up to but not including 1";

void ReadCounts(const Reader& counts, Model& model)
{
    model.targetRows = counts["target_rows"].Integer(0, kRowLimit);
    model.nonTargetRows = counts["non_target_rows"].Integer(0, kRowLimit);
    model.collisions = counts["collisions"].Integer(0, kRowLimit);
}

// A side written null is open: boxes may be, exact terms never are.
void ReadTerms(const Reader& terms, Model& model)
{
    // Row and column numbers are checked against the model's own counts, so rowCount and
    // columnCount must be set before this call. With 4 columns, a factor on column 5 fails as
    // "terms[2].factors[0].column is not one of 1..4".
    for (const Reader& item : terms.Items()) {
        Term term;
        term.number = item["number"].Integer(1, kMaxInt);
        term.rank = static_cast<unsigned>(item["rank"].Integer(0, kRowLimit));
        for (const Reader& row : item["rows"].Items())
            term.rows.push_back(row.Integer(1, model.rowCount));
        // Left out for exact terms by the writer; without the key the list stays empty.
        if (item.Has("non_target_rows"))
            for (const Reader& row : item["non_target_rows"].Items())
                term.nonTargetRows.push_back(row.Integer(1, model.rowCount));
        for (const Reader& entry : item["factors"].Items()) {
            Factor factor;
            factor.column = entry["column"].Integer(1, model.columnCount);
            constexpr double kOpen = std::numeric_limits<double>::infinity();
            // Both infinities are written as null, so the side decides the sign: an open lower end
            // becomes minus infinity, an open upper end plus infinity. The two inclusive flags are
            // required even for an open side.
            factor.lower = entry["lower"].IsNull() ? -kOpen : entry["lower"].Number();
            factor.lowerInclusive = entry["lower_inclusive"].Boolean();
            factor.upper = entry["upper"].IsNull() ? kOpen : entry["upper"].Number();
            factor.upperInclusive = entry["upper_inclusive"].Boolean();
            term.factors.push_back(factor);
        }
        model.terms.push_back(std::move(term));
    }
}

Model ModelOf(const Reader& root)
{
    Model model;
    const Reader table = root["table"];
    model.tablePath = table["path"].Text();
    // The table comes first because its counts limit the target column, the mask and the rows and
    // factors of the terms below.
    model.rowCount = table["rows"].Integer(0, kRowLimit);
    model.columnCount = table["columns"].Integer(1, kMaxCols);
    if (const Reader names = table["names"]; !names.IsNull()) {
        for (const Reader& name : names.Items())
            model.columnNames.push_back(name.Text());
        // Names are found by column number, so a list that is too short or too long would label
        // columns wrongly or not at all.
        if (static_cast<int>(model.columnNames.size()) != model.columnCount)
            names.Fail("does not hold one name per column");
    }

    const Reader target = root["target"];
    model.targetColumns = {target["column"].Integer(1, model.columnCount)};
    model.valueText = Cp1251FromUtf8(target["value"].Text());
    // Without the number it is derived from the text, so valueText has to be filled first.
    model.value = target.Has("value_number") ? target["value_number"].Number() : LeadingNumber(model.valueText);
    model.inverse = target["inverse"].Boolean();
    for (const Reader& column : root["mask"].Items())
        model.maskColumns.push_back(column.Integer(1, model.columnCount));
    if (root.Has("tolerance"))
        model.tolerance = root["tolerance"].NumberFrom(0.0, kMaxTolerance, kToleranceRange);

    ReadCounts(root["counts"], model);
    ReadTerms(root["terms"], model);
    return model;
}

std::optional<ModelClasses> ClassesOf(const Reader& root, const Model& model)
{
    // A file without classes is valid and gives no value; once the key is there, its required
    // parts must be complete.
    if (!root.Has("classes"))
        return std::nullopt;
    const Reader classes = root["classes"];
    ModelClasses result;
    const Reader means = classes["means"];
    result.means.tolerance = means["tolerance"].NumberFrom(0.0, kMaxTolerance, kToleranceRange);
    result.means.editNeighbours = means["edit_neighbours"].Integer(0, kRowLimit);
    result.means.rule.minRank = means["min_rank"].Integer(0, kRowLimit);
    result.means.rule.nearest = means["nearest"].Boolean();
    // 0 leaves the votes unweighted; --soft itself takes only numbers above it.
    result.means.rule.soft = means["soft"].NumberFrom(0.0, 1e300, "0 or above");
    if (means.Has("confidence"))
        result.means.rule.confidence = means["confidence"].Boolean();
    if (means.Has("boxes")) {
        // The share is required whenever the boxes key is present, even if it is false; the writer
        // puts both in together.
        result.means.boxes = means["boxes"].Boolean();
        result.means.boxPruneShare = means["box_prune_share"].NumberFrom(0.0, 1.0, "from 0 up to but not including 1");
    }
    if (means.Has("compact"))
        result.means.compact = means["compact"].Boolean();
    result.models.editedRows = classes["edited_rows"].Integer(0, kRowLimit);
    for (const Reader& spread : classes["column_spread"].Items())
        result.models.columnSpread.push_back(spread.NumberFrom(0.0, std::numeric_limits<double>::infinity(), "0 or above"));
    // The spreads are matched to columns by position, so there must be exactly one for each column
    // of the table.
    if (static_cast<int>(result.models.columnSpread.size()) != model.columnCount)
        classes["column_spread"].Fail("does not hold one number per column");
    for (const Reader& item : classes["models"].Items()) {
        ClassModels::Class c;
        c.valueText = item["value"].Text();
        c.value = item["value_number"].Number();
        c.trainingRows = item["training_rows"].Integer(0, kRowLimit);
        // The file stores only values, counts and terms for a class. What it shares with the whole
        // table is copied from the model already read, and the two counts must be in place before
        // ReadTerms checks against them.
        c.model.rowCount = model.rowCount;
        c.model.columnCount = model.columnCount;
        c.model.columnNames = model.columnNames;
        c.model.targetColumns = model.targetColumns;
        c.model.maskColumns = model.maskColumns;
        // The class keeps the UTF-8 text, while its model holds the same text in code page 1251,
        // as the main model does.
        c.model.valueText = Cp1251FromUtf8(c.valueText);
        c.model.value = c.value;
        // Comes from the means of the classes, not from the tolerance at the top of the document.
        c.model.tolerance = result.means.tolerance;
        ReadCounts(item["counts"], c.model);
        ReadTerms(item["terms"], c.model);
        // Values must rise strictly, which also rules out duplicates: after a class with value 2,
        // another 2 or a 1 is refused.
        if (!result.models.classes.empty() && !(result.models.classes.back().value < c.value))
            item["value_number"].Fail("is not above the value of the class before it");
        result.models.classes.push_back(std::move(c));
    }
    // An empty list is refused before majority is read, because the range 0..-1 would have no
    // valid position. With 3 classes majority may be 0, 1 or 2.
    const int classCount = static_cast<int>(result.models.classes.size());
    if (classCount == 0)
        classes["models"].Fail("holds no class");
    result.models.majority = classes["majority"].Integer(0, classCount - 1);
    return result;
}

}  // namespace

Model ModelFromJson(std::string_view json)
{
    const ReadJson document = ParsedDocument(json);
    // Readers point into document, which lives until the return; the model holds copies. The
    // classes object is not looked at here, so a mistake inside it does not stop the plain model
    // from being read.
    return ModelOf(Reader(document, ""));
}

std::optional<ModelClasses> ModelClassesFromJson(std::string_view json)
{
    // The whole file is read, so a fault in the plain model is reported here too, even if the
    // classes are correct.
    return ModelFileFromJson(json).classes;
}

ModelFile ModelFileFromJson(std::string_view json)
{
    const ReadJson document = ParsedDocument(json);
    const Reader root(document, "");
    ModelFile file;
    file.model = ModelOf(root);
    // Must follow the line above: ClassesOf checks against the row and column counts of the
    // finished model and copies its names, target and mask into each class.
    file.classes = ClassesOf(root, file.model);
    return file;
}

}  // namespace torv

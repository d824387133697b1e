#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/model/Model.h"
#include "core/classify/Tuning.h"

namespace torv {

// A model file that cannot be taken as a model; the text says what is wrong
// and where, in English UTF-8.
class ModelFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The model as a "torv-model" version 1 JSON document, UTF-8, ending with a
// line feed. Bounds are written so that they read back to the same doubles.
std::string ModelToJson(const Model& model);

// One model per class, with the means its prediction uses: what
// --all-values adds to the run's model.
struct ModelClasses {
    ClassModels models;
    ClassMeans means;
};

// The run's model with its classes beside it under "classes".
std::string ModelToJson(const Model& model, const ModelClasses& classes);

// The classes of a document that holds them; nothing for one without.
// Throws ModelFormatError as ModelFromJson does.
std::optional<ModelClasses> ModelClassesFromJson(std::string_view json);

// Reads a document that ModelToJson wrote. Throws ModelFormatError for text
// that is not JSON, another format or version, a missing or mistyped key, a
// column outside the table or a row outside it.
Model ModelFromJson(std::string_view json);

// Both at once, from one reading of the document.
struct ModelFile {
    Model model;
    std::optional<ModelClasses> classes;
};
ModelFile ModelFileFromJson(std::string_view json);

}  // namespace torv

/*
 * Turns the text of the form's fields into a RunRequest, with 1-based column tokens becoming
 * 0-based indexes.
 */
#include "FormFields.h"

#include "core/model/NumberRules.h"

namespace torv {

std::vector<int> FieldColumns(const std::string& field)
{
    std::vector<int> columns;
    // "X3." loses its first character, reads as 3 and gives index 2. substr(1) needs a token of at
    // least one character.
    ForEachPiece(field, [&columns](std::string_view token) { columns.push_back(LeadingInteger(token.substr(1)) - 1); });
    return columns;
}

RunRequest FieldsRequest(const std::string& target, const std::string& mask, const std::string& value)
{
    RunRequest request;
    request.targetColumns = FieldColumns(target);
    request.maskColumns = FieldColumns(mask);
    request.value = value.empty() ? std::nullopt : std::optional<double>(LeadingNumber(value));
    request.targetText = target;
    request.maskText = mask;
    request.valueText = value;
    return request;
}

}  // namespace torv

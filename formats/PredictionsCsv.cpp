/*
 * Builds the CSV text in one pass, keeping the rows in the order the evaluation holds them.
 */
#include "PredictionsCsv.h"

namespace torv {

std::string PredictionsCsv(const Evaluation& evaluation)
{
    std::string csv = "row,terms,predicted,actual\n";
    for (const RowEvaluation& row : evaluation.perRow) {
        csv += std::to_string(row.row);
        csv += ',';
        for (std::size_t i = 0; i < row.terms.size(); ++i) {
            if (i > 0)
                csv += ' ';
            csv += std::to_string(row.terms[i]);
        }
        // Without terms the second field stays empty: row 7, predicted 0, actual 1, gives
        // "7,,0,1".
        csv += row.predicted ? ",1," : ",0,";
        csv += row.actual ? "1\n" : "0\n";
    }
    return csv;
}

}  // namespace torv

#pragma once

#include <QAbstractTableModel>
#include <optional>

#include "core/evaluate/Evaluation.h"
#include "core/model/Model.h"
#include "WrittenBounds.h"

namespace torv {

// The terms of a model as table lines in report order, with the measures a
// rule viewer shows: number, conditions, the target and non-target rows it
// covers, its coverage of the class, precision, lift, the rows only it
// covers and its factor count, all on the table the model was found on;
// after a test the same on the tested table. SortRole holds the numbers the
// columns sort by.
class TermTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Number,
        Condition,
        Target,
        NonTarget,
        Coverage,
        Precision,
        Lift,
        Only,
        Factors,
        TestTarget,
        TestNonTarget,
        TestCoverage,
        TestPrecision,
        TestLift,
        TestOnly,
    };
    static constexpr int kSortRole = Qt::UserRole;
    // A column's whole title, as a copy of the lines names it; the heading
    // shown may be shorter.
    static constexpr int kTitleRole = Qt::UserRole + 1;

    explicit TermTableModel(QObject* parent);

    // training holds the model's figures on its own table; written, by
    // term, where the report's 6-digit bounds admit other rows than the
    // exact ones: such a term's conditions carry a warning and say so.
    void SetModel(const Model* model, const Evaluation* training, const std::vector<WrittenDifference>* written = nullptr);
    void SetTest(std::optional<Evaluation> test);
    const std::optional<Evaluation>& Test() const { return m_test; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant Measure(const TermEvaluation& term, int measure, int role) const;

    const Model* m_model = nullptr;
    const Evaluation* m_training = nullptr;
    std::vector<QString> m_conditions;
    std::vector<QString> m_writtenNotes;  // by term; empty where the written bounds agree
    std::optional<Evaluation> m_test;
};

// A measure for people to read with the batch command's decimals: "0.9333",
// or "—" when it has no value.
QString MeasureText(const std::optional<double>& value, int decimals = 4);

// Which bounds the window's marks follow, and the rows a term's written
// bounds would admit otherwise; empty where they agree.
QString WrittenNote(const Model& model, const Term& term, const WrittenDifference& difference);

}  // namespace torv

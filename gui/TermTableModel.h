#pragma once

#include <QAbstractTableModel>
#include <optional>

#include "Evaluation.h"
#include "Model.h"

namespace torv {

// The terms of a model as table lines in report order: number, rank, the
// conditions in full and the target rows covered; after a test also the
// rows each term covers on the tested table and its precision there.
// SortRole holds the numbers the columns sort by.
class TermTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Rank, Condition, Rows, TestTarget, TestOther, TestPrecision };
    static constexpr int kSortRole = Qt::UserRole;

    explicit TermTableModel(QObject* parent);

    void SetModel(const Model* model);
    void SetTest(std::optional<Evaluation> test);
    const std::optional<Evaluation>& Test() const { return m_test; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Model* m_model = nullptr;
    std::vector<QString> m_conditions;
    std::optional<Evaluation> m_test;
};

// A measure for people to read: "0.9333", or "—" when it has no value.
QString MeasureText(const std::optional<double>& value);

}  // namespace torv

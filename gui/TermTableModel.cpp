#include "TermTableModel.h"

#include "ColumnLabel.h"

namespace torv {

QString MeasureText(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'f', 4) : QStringLiteral("—");
}

TermTableModel::TermTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TermTableModel::SetModel(const Model* model)
{
    beginResetModel();
    m_model = model;
    m_test.reset();
    m_conditions.clear();
    if (model != nullptr) {
        m_conditions.reserve(model->terms.size());
        for (const Term& term : model->terms)
            m_conditions.push_back(QString::fromStdString(TermCondition(*model, term)));
    }
    endResetModel();
}

void TermTableModel::SetTest(std::optional<Evaluation> test)
{
    beginResetModel();
    m_test = std::move(test);
    endResetModel();
}

int TermTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_model == nullptr ? 0 : static_cast<int>(m_model->terms.size());
}

int TermTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_test ? TestPrecision + 1 : Rows + 1;
}

QVariant TermTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_model == nullptr)
        return {};
    // A condition too long for its column shows in full as the tip.
    if (role == Qt::ToolTipRole)
        return index.column() == Condition ? QVariant(m_conditions[index.row()]) : QVariant();
    if (role != Qt::DisplayRole && role != kSortRole && role != Qt::TextAlignmentRole)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Condition ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    const Term& term = m_model->terms[index.row()];
    const TermEvaluation* tested = m_test ? &m_test->terms[index.row()] : nullptr;
    switch (index.column()) {
    case Number:
        return term.number;
    case Rank:
        return term.rank;
    case Condition:
        return m_conditions[index.row()];
    case Rows:
        return static_cast<int>(term.rows.size());
    case TestTarget:
        return tested->targetRows;
    case TestOther:
        return tested->nonTargetRows;
    case TestPrecision:
        if (role == kSortRole)
            return tested->precision.value_or(-1.0);
        return MeasureText(tested->precision);
    default:
        return {};
    }
}

QVariant TermTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Number:
        return QStringLiteral("№");
    case Rank:
        return QStringLiteral("Ранг");
    case Condition:
        return QStringLiteral("Условия");
    case Rows:
        return QStringLiteral("Целевых строк");
    case TestTarget:
        return QStringLiteral("Тест: целевых");
    case TestOther:
        return QStringLiteral("Тест: нецелевых");
    case TestPrecision:
        return QStringLiteral("Тест: точность");
    default:
        return {};
    }
}

}  // namespace torv

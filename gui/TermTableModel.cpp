#include "TermTableModel.h"

#include "formats/ColumnLabel.h"

namespace torv {

QString MeasureText(const std::optional<double>& value, int decimals)
{
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("—");
}

TermTableModel::TermTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TermTableModel::SetModel(const Model* model, const Evaluation* training)
{
    beginResetModel();
    m_model = model;
    m_training = model != nullptr ? training : nullptr;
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
    return parent.isValid() ? 0 : m_test ? TestOnly + 1 : Factors + 1;
}

// The measures in the order of the columns from Target to Only.
QVariant TermTableModel::Measure(const TermEvaluation& term, int measure, int role) const
{
    const auto ratio = [role](const std::optional<double>& value, int decimals) -> QVariant {
        if (role == kSortRole)
            return value.value_or(-1.0);
        return MeasureText(value, decimals);
    };
    switch (measure) {
    case 0:
        return term.targetRows;
    case 1:
        return term.nonTargetRows;
    case 2:
        return ratio(term.coverage, 4);
    case 3:
        return ratio(term.precision, 4);
    case 4:
        return ratio(term.lift, 3);
    case 5:
        return term.onlyRows;
    default:
        return {};
    }
}

QVariant TermTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_model == nullptr)
        return {};
    // A condition too long for its column shows in full as the tip.
    if (role == Qt::ToolTipRole)
        return index.column() == Condition ? QVariant(m_conditions[index.row()]) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == Condition ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != kSortRole)
        return {};
    const Term& term = m_model->terms[index.row()];
    const int column = index.column();
    if (column == Number)
        return term.number;
    if (column == Condition)
        return m_conditions[index.row()];
    if (column == Factors)
        return static_cast<int>(term.factors.size());
    if (column >= Target && column <= Only)
        return m_training ? Measure(m_training->terms[index.row()], column - Target, role) : QVariant();
    if (column >= TestTarget && column <= TestOnly && m_test)
        return Measure(m_test->terms[index.row()], column - TestTarget, role);
    return {};
}

QVariant TermTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const names[] = {"№", "Условия", "Целевых", "Нецелевых", "Покрытие", "Точность", "Лифт", "Только им", "Факторов"};
    static const char* const tips[] = {
        "Номер терма в отчёте",
        "Условия терма",
        "Строки класса, которые терм покрывает",
        "Строки вне класса, которые терм покрывает",
        "Доля строк класса, которую терм покрывает",
        "Доля строк класса среди покрытых термом",
        "Точность терма, делённая на долю класса среди всех строк",
        "Строки, которые не покрывает ни один другой терм",
        "Число условий терма",
    };
    const bool test = section >= TestTarget;
    const int base = test ? section - TestTarget + Target : section;
    if (base < 0 || base > Factors)
        return {};
    if (role == Qt::ToolTipRole)
        return QString::fromUtf8(tips[base]) + (test ? QStringLiteral(", на проверочной таблице") : QString());
    return (test ? QStringLiteral("Тест: ") : QString()) + QString::fromUtf8(names[base]);
}

}  // namespace torv

/*
 * Serves the terms of one model to a Qt table view, one line per term, with no copy of the figures
 * it shows. SetModel takes pointers to the model and its training evaluation and prepares the
 * condition texts and warning notes once, since the view asks for them often. SetTest then adds an
 * evaluation on another table, which widens the table by six columns. The lists used by data,
 * namely terms, conditions, notes and both evaluations, are read with the same row number, so they
 * must follow the model's term order.
 */
#include "TermTableModel.h"

#include <QApplication>
#include <QStyle>

#include "ModelData.h"
#include "formats/ColumnLabel.h"

namespace torv {

// Fixed notation with a decimal point whatever the locale: 0.93333 with 4 decimals gives "0.9333".
QString MeasureText(const std::optional<double>& value, int decimals)
{
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("—");
}

TermTableModel::TermTableModel(QObject* parent) : QAbstractTableModel(parent) {}

QString WrittenNote(const Model& model, const Term& term, const WrittenDifference& difference)
{
    if (!difference.Any())
        return {};
    // An empty list gives an empty string, so a note names just the kinds of disagreement that
    // occur.
    const auto rows = [](const char* what, const std::vector<int>& rows0) {
        return rows0.empty() ? QString()
                             : QStringLiteral("\n%1 (%2): %3")
                                   .arg(QString::fromUtf8(what))
                                   .arg(rows0.size())
                                   .arg(QString::fromStdString(RowList(rows0)));
    };
    return QStringLiteral("Отметки строк и меры следуют точным границам. В Torv.txt и RImp.txt границы записаны "
                          "6 значащими цифрами:\n%1")
               .arg(QString::fromStdString(WrittenCondition(model, term))) +
           rows("по записи терм допускал бы и строки", difference.onlyWritten) +
           rows("по записи терм не допускал бы строки", difference.onlyExact);
}

// The model and training objects are kept by pointer and must outlive their use here. The written
// list is read during the call alone and needs one entry per term.
void TermTableModel::SetModel(const Model* model, const Evaluation* training, const std::vector<WrittenDifference>* written)
{
    beginResetModel();
    m_model = model;
    m_training = model != nullptr ? training : nullptr;
    // A test's figures are indexed by the old model's terms, so they go with it; SetTest has to
    // come after SetModel.
    m_test.reset();
    m_conditions.clear();
    m_writtenNotes.clear();
    if (model != nullptr) {
        m_conditions.reserve(model->terms.size());
        for (std::size_t t = 0; t < model->terms.size(); ++t) {
            const Term& term = model->terms[t];
            m_conditions.push_back(QString::fromStdString(TermCondition(*model, term)));
            // A note is stored for each term, empty or not, so that data can index the notes by
            // row without a check.
            m_writtenNotes.push_back(written != nullptr ? WrittenNote(*model, term, (*written)[t]) : QString());
        }
    }
    endResetModel();
}

// A full reset, because the column count and the headings change with the test, not just the
// cells.
void TermTableModel::SetTest(std::optional<Evaluation> test)
{
    beginResetModel();
    m_test = std::move(test);
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children.
int TermTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_model == nullptr ? 0 : static_cast<int>(m_model->terms.size());
}

// 9 columns without a test, 15 with one; the test columns stand last in the enum, so the count
// alone hides them.
int TermTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_test ? TestOnly + 1 : Factors + 1;
}

// The measures in the order of the columns from Target to Only.
QVariant TermTableModel::Measure(const TermEvaluation& term, int measure, int role) const
{
    // Sorting needs a number where the reader sees a dash: a missing ratio sorts as -1, below the
    // shares and lifts, which start at 0.
    const auto ratio = [role](const std::optional<double>& value, int decimals) -> QVariant {
        if (role == kSortRole)
            return value.value_or(-1.0);
        return MeasureText(value, decimals);
    };
    // The case numbers are offsets from Target or TestTarget, so a reordered Column enum needs the
    // same change here and in both halves of the enum.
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

// The decoration, tip and alignment roles are answered first; past them just the shown and the
// sorted value remain, which differ in the ratio columns alone.
QVariant TermTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_model == nullptr)
        return {};
    const QString& note = m_writtenNotes[index.row()];
    // A condition too long for its column shows in full as the tip, with
    // what its written bounds would admit otherwise.
    if (role == Qt::ToolTipRole)
        return index.column() == Condition
                   ? QVariant(note.isEmpty() ? m_conditions[index.row()] : m_conditions[index.row()] + QStringLiteral("\n\n") + note)
                   : QVariant();
    if (role == Qt::DecorationRole)
        return index.column() == Condition && !note.isEmpty()
                   ? QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning))
                   : QVariant();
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
    // The offset picks the measure for either table: Lift is 6 - 2 = 4 and TestLift is 13 - 9 = 4,
    // both the lift.
    if (column >= Target && column <= Only)
        return m_training ? Measure(m_training->terms[index.row()], column - Target, role) : QVariant();
    if (column >= TestTarget && column <= TestOnly && m_test)
        return Measure(m_test->terms[index.row()], column - TestTarget, role);
    return {};
}

// Test sections borrow the names and tips of the training columns: section 11 maps to 11 - 9 + 2 =
// 4, the coverage. With a test its heading is "Покр." over "тест", while kTitleRole gives "Тест:
// Покрытие".
QVariant TermTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != kTitleRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    // The three arrays are indexed by Column from Number to Factors and must keep that order and
    // length.
    static const char* const names[] = {"№", "Условия", "Целевых", "Нецелевых", "Покрытие", "Точность", "Лифт", "Только им", "Факторов"};
    // Six more columns after a test leave the conditions no room at the
    // window's width with the whole names: the titles shorten, the tested
    // table's under them, and the tip keeps the whole account.
    static const char* const shortNames[] = {"№", "Условия", "Цел.", "Нецел.", "Покр.", "Точн.", "Лифт", "Только", "Факторов"};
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
    if (role == kTitleRole || !m_test)
        return (test ? QStringLiteral("Тест: ") : QString()) + QString::fromUtf8(names[base]);
    return QString::fromUtf8(shortNames[base]) + (test ? QStringLiteral("\nтест") : QString());
}

}  // namespace torv

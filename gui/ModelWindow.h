#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>

#include "Evaluation.h"
#include "ModelData.h"

class QLabel;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace torv {

class ModelOverview;
class TermPicture;
class TermTableModel;

// The window that shows the model of the last run: its terms as a sortable
// table, the picture of the selected term with the rows it covers, an
// overview of all covers, the test of the model on another table, and the
// exports.
class ModelWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ModelWindow(QWidget* parent);
    ~ModelWindow() override;

    // Shows data, or no model.
    void ShowModel(std::unique_ptr<ModelData> data);
    const ModelData* Data() const { return m_data.get(); }

    // The commands of the window's menu.
    void TestOnTable();
    void ExportModelJson();
    void ExportTermsCsv();
    void ExportPictureSvg();
    void ExportPicturePng();
    // The selected lines, in the order shown, as tab-separated text; also put on the clipboard.
    QString CopySelectedTerms();

    // Applies the model to a table already read; a table with other columns is refused with a message.
    void ShowTest(const QString& tableName, const TableView& table);

    QTableView* TermTable() const { return m_table; }
    TermTableModel* Terms() const { return m_terms; }
    TermPicture* Picture() const { return m_picture; }
    ModelOverview* Overview() const { return m_overview; }
    QPlainTextEdit* CoveredRows() const { return m_coveredRows; }
    QTableWidget* ConfusionTable() const { return m_confusion; }
    QLabel* MeasuresLabel() const { return m_measures; }
    QTabWidget* Pictures() const { return m_pictures; }

    // The picture on the tab shown, at the size it is shown.
    void PaintShownPicture(QPainter& painter, QSizeF size) const;
    QSize ShownPictureSize() const;

private:
    void ShowSelectedTerm();
    void Message(const QString& text);
    std::optional<QString> AskSavePath(const QString& caption, const QString& filterName, const QString& pattern,
                                       const QString& suffix);
    void WriteFile(const QString& path, const QByteArray& bytes);

    std::unique_ptr<ModelData> m_data;
    TermTableModel* m_terms;
    QSortFilterProxyModel* m_sorted;
    QTableView* m_table;
    QTabWidget* m_pictures;
    TermPicture* m_picture;
    QPlainTextEdit* m_coveredRows;
    ModelOverview* m_overview;
    QTableWidget* m_confusion;
    QLabel* m_measures;
};

}  // namespace torv

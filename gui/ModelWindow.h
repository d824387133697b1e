#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>

#include "ClassSet.h"
#include "core/evaluate/Evaluation.h"
#include "ModelData.h"
#include "Prompts.h"
#include "core/run/StopRequest.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;
class QTabWidget;
class QThread;

namespace torv {

class ModelOverview;
class StatusNotice;
class TermPicture;
class TermTableModel;

// The window that shows the model of the last run: a header naming the
// table, target, value and mode; its terms with their measures as a
// sortable table; the picture of the selected term with the rows it
// covers; an overview of all covers; the test of the model on another
// table and its cross-validation; and the exports. With class models a
// selector shows one class's terms at a time, and the test and the
// cross-validation are those of the class prediction.
class ModelWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ModelWindow(QWidget* parent);
    ~ModelWindow() override;

    // Shows data, or no model; class models shown before are dropped. A
    // cross-validation under way stops, and its figures are not shown.
    void ShowModel(std::unique_ptr<ModelData> data);
    // Shows class models, the first class's terms first; as ShowModel, it
    // ends a cross-validation under way.
    void ShowClasses(std::unique_ptr<ClassSet> classes);
    void SelectClass(int classIndex);
    const ModelData* Data() const { return m_data.get(); }
    const ClassSet* Classes() const { return m_classes.get(); }

    // The commands of the window's menu.
    // A model file (torv --model, or the JSON export: its run's model) shown
    // as a run's model is, on the table it names, or on one chosen when
    // that cannot be read.
    void OpenModelCommand();
    // The same for the file at path; false, after its message, when it is
    // not shown. As ShowModel, a model shown ends a cross-validation under
    // way; a file refused leaves it going.
    bool OpenModelFile(const QString& path);
    void TestOnTable();
    void CrossValidateCommand();
    // With class models, all of them beside the run's model.
    void ExportModelJson();
    void ExportTermsCsv();
    void ExportPictureSvg();
    void ExportPicturePng();
    // The selected lines, in the order shown, under a line of the column
    // titles, as tab-separated text; also put on the clipboard.
    QString CopySelectedTerms();

    // Applies the model to a table already read; a table with other columns is refused with a message.
    void ShowTest(const QString& tableName, const TableView& table);
    // Stratified cross-validation with k folds on a thread of its own, the
    // progress bar going meanwhile; crossValidated comes when its figures show.
    void StartCrossValidation(int folds);
    bool IsCrossValidating() const { return m_cvThread != nullptr; }
    // Ends the cross-validation within the run under way (a fold's, or with
    // class models a class's in a fold; boxes grow to their end);
    // crossValidated comes as it ends, its figures not shown. Closing the
    // window does the same.
    void StopCrossValidation();

    QTableView* TermTable() const { return m_table; }
    TermTableModel* Terms() const { return m_terms; }
    TermPicture* Picture() const { return m_picture; }
    ModelOverview* Overview() const { return m_overview; }
    QPlainTextEdit* CoveredRows() const { return m_coveredRows; }
    QTableWidget* ConfusionTable() const { return m_confusion; }
    QLabel* MeasuresLabel() const { return m_measures; }
    QLabel* Header() const { return m_header; }
    QComboBox* ClassSelector() const { return m_classSelector; }
    QTabWidget* Pictures() const { return m_pictures; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* CrossValidationStop() const { return m_cvStopButton; }

    // The picture on the tab shown, as exported: a caption (the term's
    // number and conditions, or what the overview shows) over the picture,
    // black on white.
    void PaintExport(QPainter& painter, QSizeF size) const;
    // The height the caption takes at that width on that device.
    double CaptionHeight(QPainter& painter, double width) const;
    QSize ShownPictureSize() const;

signals:
    void crossValidated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowData(std::unique_ptr<ModelData> data);
    // Stops a cross-validation under way, whose figures are then of a model
    // no longer shown.
    void ForgetCrossValidation();
    void ShowSelectedTerm();
    void SelectTerm(int termIndex);
    int HeadingWidth(int column) const;
    void FitColumns();
    void StretchConditions();
    void ShowHeader();
    void ShowConfusion(const QStringList& rows, const QStringList& columns, const std::vector<std::vector<int>>& counts);
    // "iris.txt, X5 = 1": the table, target and value of the model shown.
    QString RunText() const;
    QString Caption() const;
    void Message(const QString& text);
    std::optional<QString> AskSavePath(const QString& caption, const QString& filterName, const QString& pattern,
                                       const QString& suffix);
    bool WriteFile(const QString& path, const QByteArray& bytes);
    void ExportPicture(bool svg);

    std::unique_ptr<ModelData> m_data;
    std::unique_ptr<ClassSet> m_classes;
    int m_shownClass = -1;
    TermTableModel* m_terms;
    QSortFilterProxyModel* m_sorted;
    QTableView* m_table;
    QLabel* m_header;
    QWidget* m_classBox;
    QComboBox* m_classSelector;
    QTabWidget* m_pictures;
    QScrollArea* m_pictureScroll;
    TermPicture* m_picture;
    QPlainTextEdit* m_coveredRows;
    ModelOverview* m_overview;
    QWidget* m_testBox;
    QTableWidget* m_confusion;
    QLabel* m_measures;
    QProgressBar* m_progress;
    QThread* m_cvThread = nullptr;
    QPushButton* m_cvStopButton;
    StopRequest m_cvStop;
    StatusNotice* m_tableNotice;  // on a table read for a test or a model file
    int m_shownModel = 0;  // counts the models shown, so that a cross-validation knows its own
    int m_conditionWidth = 0;  // the width of the longest condition, before fitting
    bool m_placed = false;
};

}  // namespace torv

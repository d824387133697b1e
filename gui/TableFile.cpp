#include "TableFile.h"

#include <QFileInfo>

#include "core/view/CTORV_SiView.h"
#include "core/model/HeaderLine.h"
#include "QtText.h"

namespace torv {

namespace {

// The view's host for a read without a form: the file is the one given and
// the messages are kept.
class QuietHost : public ViewHost {
public:
    QuietHost(std::string path, std::string name, std::vector<QString>& messages)
        : m_path(std::move(path)), m_name(std::move(name)), m_messages(messages)
    {
    }
    void UpdateData(ViewState&, bool) override {}
    void MessageBox(const std::string& text) override { m_messages.push_back(QtFromCore(text)); }
    bool ChooseTableFile(std::string& pathName, std::string& fileName) override
    {
        pathName = m_path;
        fileName = m_name;
        return true;
    }

private:
    std::string m_path;
    std::string m_name;
    std::vector<QString>& m_messages;
};

}  // namespace

TableFile ReadTableFile(const QString& path, bool headerLine)
{
    TableFile table;
    table.work = std::make_unique<WorkState>();
    const QFileInfo file(path);
    QuietHost host(CoreFromQt(file.absoluteFilePath()), CoreFromQt(file.fileName()), table.messages);
    CTORV_SiView view(*table.work, host);
    view.m_tableHasHeader = headerLine;
    view.OnInitialUpdate();
    view.OnOpenTable();
    if (headerLine)
        table.names = SplitHeaderNames(view.m_headerLine);
    table.loaded = !view.m_listVars.empty() && table.work->g_rowCount > 0;
    return table;
}

std::vector<FileFilter> TableFileFilters()
{
    return {{QStringLiteral("Исходные файлы(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("Таблицы (*.txt, *.csv, *.tsv)"), QStringLiteral("*.txt *.csv *.tsv")},
            {QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")}};
}

}  // namespace torv

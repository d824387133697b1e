/*
 * Loads a table for the form and lists the filters of the dialog that picks it. OpenTableFile
 * fills a fresh WorkState, and the messages it returns are turned into QStrings. The notice comes
 * last because it needs the loaded flag and the column count.
 */
#include "TableFile.h"

#include <QFile>
#include <QFileInfo>

#include "core/model/HeaderLine.h"
#include "core/model/ShownPath.h"
#include "core/run/OpenedTable.h"
#include "QtText.h"

namespace torv {

TableFile ReadTableFile(const QString& path, bool headerLine)
{
    TableFile table;
    table.work = std::make_unique<WorkState>();
    // The file system's bytes, which open the file whatever its characters.
    const std::string filePath = QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
    OpenedTable opened = OpenTableFile(*table.work, filePath, ShownPath(filePath), headerLine);
    for (const std::string& message : opened.messages)
        table.messages.push_back(QtFromCore(message));
    if (headerLine)
        table.names = SplitHeaderNames(opened.headerLine);
    // Column lines alone are not enough: a table without rows counts as not loaded, and NoticeOf
    // then gives an empty notice.
    table.loaded = !opened.columnLines.empty() && table.work->g_rowCount > 0;
    table.notice = NoticeOf({table.loaded, table.work->g_colCount, opened.notes});
    return table;
}

std::vector<FileFilter> TableFileFilters()
{
    return {{QStringLiteral("Исходные файлы(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("Таблицы (*.txt, *.csv, *.tsv)"), QStringLiteral("*.txt *.csv *.tsv")},
            {QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")}};
}

}  // namespace torv

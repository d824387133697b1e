#pragma once

#include <string>

namespace torv {

// The program's own texts, in Windows-1251. They are written readably in
// UTF-8 here and converted once, on first use.
namespace Texts {

const std::string& AppTitle();             // caption of every message box
const std::string& OpenFailed();           // followed directly by the reason
const std::string& NoVariables();
const std::string& LinesDropped();          // the table had more lines than it may hold
std::string LinesDroppedPast(int limit);    // the same for a limit other than 10,000
// A result file another program changed after a killed run put part of a
// set in place: left as it is.
std::string KeptAfterInterruptedSet(const std::string& name);
const std::string& NoTarget();
const std::string& OnlyOneTarget();
const std::string& NoTargetValue();
const std::string& DurationPrefix();
const std::string& DurationSuffix();
const std::string& NoErrorMessage();
const std::string& OutOfMemory();
const std::string& RunStopped();
const std::string& NoTargetRows();
const std::string& NoNonTargetRows();
const std::string& AllTargetRowsCollide();
const std::string& TargetRowsPrefix();     // " Целевых строк :"
const std::string& ProcessingPrefix();     // " Обрабатывается : "
const std::string& ProcessingRows();       // "Идет обработка строк, подождите ... "
const std::string& ResultInFile();
const std::string& DirectHeader();
const std::string& InverseHeader();
const std::string& TargetLine();
const std::string& ValueLine();
const std::string& MaskLine();
const std::string& CollisionLine();
const std::string& RowsLine();
const std::string& CannotOpenOutput();
const std::string& WriteFailed();        // followed by the file and the reason
const std::string& HelpText();

}  // namespace Texts

}  // namespace torv

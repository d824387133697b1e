#include "OutputChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace torv {

namespace fs = std::filesystem;

namespace {

struct Named {
    std::string what;  // how the command line names it
    std::string path;
    bool resultFile = false;
};

// The identity of the file a path reaches: its device and inode when it
// exists, else its absolute path with ".", ".." and links of the existing
// part resolved.
std::string Identity(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    std::error_code error;
    const fs::path normal = fs::weakly_canonical(fs::absolute(path, error), error);
    return "path " + (error ? fs::absolute(path).lexically_normal().string() : normal.string());
}

std::string FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The words after a folder's name for why it takes no new file.
std::string FolderFaultWords(ResultFilesFault::Cause cause, int error)
{
    using Cause = ResultFilesFault::Cause;
    switch (cause) {
    case Cause::FolderMissing:
        return "does not exist";
    case Cause::NotAFolder:
        return "is not a folder";
    case Cause::FolderUnreachable:
        return std::string("cannot be reached: ") + std::strerror(error);
    case Cause::FolderTakesNoFile:
    case Cause::NotARegularFile:
    case Cause::TheTable:
    case Cause::FileNotWritable:
        break;
    }
    return std::string("takes no new file: ") + std::strerror(error);
}

// What stands at a result file's name instead of a regular file, by the
// code the writer gave it: a link is never followed, whatever it reaches.
std::string NodeInPlaceWords(int error)
{
    switch (error) {
    case ELOOP:
        return "is a symbolic link";
    case EISDIR:
        return "is a folder";
    default:
        return "is not a regular file";
    }
}

// Why a folder cannot take a new file; empty when it can.
std::string FolderFault(const std::string& folder)
{
    using Cause = ResultFilesFault::Cause;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return FolderFaultWords(errno == ENOENT ? Cause::FolderMissing : Cause::FolderUnreachable, errno);
    if (!S_ISDIR(info.st_mode))
        return FolderFaultWords(Cause::NotAFolder, 0);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return FolderFaultWords(Cause::FolderTakesNoFile, errno);
    return {};
}

}  // namespace

std::string ResultFilesFaultText(const ResultFilesFault& fault)
{
    using Cause = ResultFilesFault::Cause;
    // Named absolute, as the status names Torv.txt.
    std::error_code ignored;
    const fs::path shown = fs::absolute(fault.folder.empty() ? fs::path(".") : fault.folder, ignored).lexically_normal();
    const std::string shownFolder = shown.has_filename() || shown == shown.root_path() ? shown.string() : shown.parent_path().string();
    if (fault.OfTheFolder())
        return "the folder " + shownFolder + " " + FolderFaultWords(fault.cause, fault.error);
    const std::string shownPath = (fs::path(shownFolder) / fault.name).string();
    if (fault.cause == Cause::NotARegularFile)
        return shownPath + " " + NodeInPlaceWords(fault.error);
    if (fault.cause == Cause::TheTable)
        return shownPath + " is the table itself";
    return shownPath + " cannot be written: " + std::strerror(fault.error);
}

OutputCheck CheckOutputs(const BatchOptions& o)
{
    if (o.help || o.version || o.list)
        return {};
    std::vector<Named> inputs;
    std::vector<Named> outputs;
    if (o.apply) {
        inputs.push_back({"MODEL " + o.applyModel, o.applyModel});
        inputs.push_back({"TABLE " + o.table, o.table});
    } else {
        inputs.push_back({"TABLE " + o.table, o.table});
        if (o.testTable)
            inputs.push_back({"TABLE2 " + *o.testTable, *o.testTable});
    }
    if (o.modelFile)
        outputs.push_back({"--model " + *o.modelFile, *o.modelFile});
    if (o.reportFile)
        outputs.push_back({"--report " + *o.reportFile, *o.reportFile});
    if (o.predictionsFile)
        outputs.push_back({"--predictions " + *o.predictionsFile, *o.predictionsFile});
    if (!o.apply && !o.folds) {
        const std::string folder = o.outDir ? *o.outDir : FolderOf(o.table);
        for (const char* name : {"Torv.txt", "ZnW.txt", "RImp.txt"}) {
            const std::string path = (fs::path(folder) / name).string();
            outputs.push_back({"the result file " + path, path, true});
        }
    }

    std::vector<std::string> inputIds;
    for (const Named& input : inputs)
        inputIds.push_back(Identity(input.path));
    std::vector<std::string> outputIds;
    for (const Named& output : outputs)
        outputIds.push_back(Identity(output.path));
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        // A table under a result file's name is refused as the result files are written.
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (outputIds[k] == inputIds[i] && !(outputs[k].resultFile && i == 0 && !o.apply))
                return {outputs[k].what + " is the input " + inputs[i].what, true};
        for (std::size_t j = 0; j < k; ++j)
            if (outputIds[k] == outputIds[j])
                return {outputs[k].what + " is the output " + outputs[j].what, true};
    }

    if (o.outDir && !o.folds)
        if (const std::string fault = FolderFault(*o.outDir); !fault.empty())
            return {"the folder " + *o.outDir + " of --out " + fault};
    for (const Named& output : outputs) {
        if (output.resultFile)
            continue;
        const std::string folder = FolderOf(output.path);
        if (const std::string fault = FolderFault(folder); !fault.empty())
            return {"the folder " + folder + " of " + output.what + " " + fault};
    }
    return {};
}

}  // namespace torv

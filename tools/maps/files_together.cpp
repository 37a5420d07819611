/*
 * Turns each NewFile into the platform's FileReplacement and replaces them all as one through
 * replaceWholeFiles, turning a failure into a ToolError.
 */
#include "tools/maps/files_together.h"

#include <cerrno>

#include "platform/host/file_system.h"
#include "tools/tool_error.h"

void replaceFilesTogether(const std::vector<NewFile>& files) {
    std::vector<FileReplacement> replacements;
    replacements.reserve(files.size());
    for (const NewFile& f : files) replacements.push_back({f.path, f.bytes});
    TogetherResult result = replaceWholeFiles(replacements);
    if (result.ok()) return;
    // result.failed indexes the caller's list; later messages name any earlier files kept under
    // other names.
    const std::string& path = files[result.failed].path;
    if (result.beforeWriting && result.result.error == EISDIR) throw ToolError(path + ": is a folder");
    std::string message = "cannot write " + path + ": " + writeFailureText(result.result);
    for (const auto& [file, kept] : result.keptAs) message += "; the earlier " + file + " is kept as " + kept;
    throw ToolError(message);
}

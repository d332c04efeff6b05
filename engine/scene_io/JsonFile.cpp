#include "engine/scene_io/JsonFile.h"

#include "engine/core/FilePath.h"
#include "engine/core/FileText.h"
#include "engine/core/JsonDepth.h"

namespace engine {

using json = nlohmann::json;

json ReadJsonFile(const std::string& path) {
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Folder) throw SceneError(path + ": is a folder, not a file");
    // Opening a pipe would wait for a writer, and a device may never end.
    if (kind == FileKind::Other) throw SceneError(path + ": is not a regular file");
    if (kind == FileKind::File) {
        const auto size = SizeOfFile(path);
        if (size && *size > kMostJsonFileBytes)
            throw SceneError(path + ": is larger than " + std::to_string(kMostJsonFileBytes) + " bytes, the most read");
    }
    const std::optional<std::string> text = ReadFileText(path);
    if (!text) throw SceneError(path + ": cannot open the file");
    return ParseJsonText(*text, path);
}

json ParseJsonText(const std::string& text, const std::string& path) {
    if (const auto deep = FindTooDeepJson(text)) throw SceneError(path + ": " + deep->Describe());
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        const std::size_t at = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw SceneError(path + ": broken JSON at line " + std::to_string(line) + ", column " + std::to_string(column));
    } catch (const json::exception& e) {
        // A number too large for a double is reported as out of range, with no place in the text.
        std::string what = e.what();
        if (const auto end = what.find("] "); what.starts_with("[json.exception.") && end != std::string::npos)
            what.erase(0, end + 2);
        throw SceneError(path + ": broken JSON: " + what);
    }
}

std::string ContentPath(const std::string& contentRoot, const std::string& relativePath) {
    const std::string normal = NormalPath(relativePath);
    if (relativePath.empty() || IsAbsolutePath(relativePath) || normal.substr(0, normal.find('/')) == "..")
        throw SceneError("\"" + relativePath + "\" is not a path inside the content folder (" +
                         (contentRoot.empty() ? std::string(".") : contentRoot) + ")");
    return JoinPath(contentRoot, normal);
}

}  // namespace engine

#pragma once
// Where a save store keeps its file. The creator of the store chooses the path; there is no default.

#include <string>

namespace Template::Scripts::Savable {

struct SavableContext {
    std::string SourceFilePath;  // full path of the save file
};

}  // namespace Template::Scripts::Savable

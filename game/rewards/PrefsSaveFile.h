#pragma once
// A save store's file kept inside the preferences store, so that it lasts wherever the preferences
// last (a file on the desktop, the page's local storage) and is written the same way: the whole
// file in one write, which a kill leaves either old or new. The bytes go three to an integer under
// "SaveFile.NAME.0", "SaveFile.NAME.1", ..., with the length under "SaveFile.NAME".
//
// It is called from the frame loop only (the store's autosave runs on the frame loop), as the
// preferences store is.

#include "template/savable/IFileInterface.h"

class PrefsSaveFile final : public Template::Scripts::Savable::IFileInterface {
public:
    void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override;
};

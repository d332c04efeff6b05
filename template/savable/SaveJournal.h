#pragma once
// The layout of a save file's write-ahead journal, `<save file>.journal`: the changes made since
// the save file was last replaced, each a checksummed record, so that a change is made durable by
// one write and one flush instead of a whole new file.
//
//   header (32 bytes)  "SVJ1", a salt, the length and checksum of the save file the records apply
//                      to, the header's own checksum
//   record             "SVJR", the salt, its number (1, 2, ... in order), the length and checksum
//                      of the file it makes, the length of its patches, the patches (offset,
//                      length, bytes), the record's checksum
//
// Replay starts from the save file and applies records while each is whole, carries the header's
// salt and the next number, and makes the file its checksum names; it stops at the first that does
// not (a write cut short by a crash, a damaged record, a record of an older journal left behind).
// A journal whose header names another save file (the save file was replaced since) applies
// nothing. All numbers are little-endian.
//
//   Checksum        CRC-32 (the one of zip and PNG)
//   EncodeHeader    the header of a journal for `base`
//   EncodeRecord    the record that turns `before` into `after`: only the bytes that differ when
//                   the two are as long, the whole of `after` otherwise
//   Replay          what the save file `base` becomes with `journal` applied

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Template::Scripts::Savable {

class SaveJournal {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::size_t HeaderBytes = 32;

    struct Replayed {
        Bytes file;                              // the save file with the journal's records applied
        bool applies = false;                    // the header was whole and names `base`
        std::uint64_t salt = 0;                  // the header's, when it applies
        std::uint64_t records = 0;               // how many were applied
        std::size_t end = 0;                     // the offset after the last applied record
        std::optional<std::size_t> damagedAt;    // a record that is there but not whole, not a torn tail
    };

    [[nodiscard]] static std::uint32_t Checksum(std::span<const std::uint8_t> bytes) noexcept;
    [[nodiscard]] static Bytes EncodeHeader(std::uint64_t salt, std::span<const std::uint8_t> base);
    [[nodiscard]] static Bytes EncodeRecord(std::uint64_t salt, std::uint64_t number,
                                            std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);
    [[nodiscard]] static Replayed Replay(std::span<const std::uint8_t> base, std::span<const std::uint8_t> journal);
};

}  // namespace Template::Scripts::Savable

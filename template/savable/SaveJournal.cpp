/*
 * Encodes and replays a journal that turns a base file into its latest version without rewriting
 * it. A header ties the journal to one base through the base's size and checksum, and each record
 * holds only the byte runs that changed since the version before it. Replay rebuilds the file by
 * applying records in number order and stops at the first one that does not belong or does not
 * check out. The encoders and Replay share fixed byte offsets, so a change to the layout must be
 * made in both.
 */
#include "template/savable/SaveJournal.h"

#include <algorithm>
#include <array>

namespace Template::Scripts::Savable {
namespace {

constexpr std::uint32_t kHeaderMagic = 0x314A5653;  // "SVJ1"
constexpr std::uint32_t kRecordMagic = 0x524A5653;  // "SVJR"
constexpr std::size_t kRecordHead = 32;             // up to the patches
constexpr std::size_t kPatchHead = 8;               // offset, length
// Two runs of changed bytes closer than this are written as one patch: a patch's head costs as
// much as the bytes between them.
constexpr std::size_t kJoinGap = kPatchHead;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// Low byte first whatever the machine: 0x314A5653 goes out as 53 56 4A 31.
void Put32(SaveJournal::Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put64(SaveJournal::Bytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Set32(SaveJournal::Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
[[nodiscard]] std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}
[[nodiscard]] std::uint64_t Get64(std::span<const std::uint8_t> in, std::size_t at) {
    return Get32(in, at) | (static_cast<std::uint64_t>(Get32(in, at + 4)) << 32);
}

// The runs of bytes where `after` differs from `before`, as (offset, length); one run of the whole
// of `after` when their lengths differ.
std::vector<std::pair<std::size_t, std::size_t>> ChangedRuns(std::span<const std::uint8_t> before,
                                                             std::span<const std::uint8_t> after) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // Patches overwrite bytes in place and cannot shift them, so a change of length sends the
    // whole new content. An empty `after` needs no patch, since the record's length field alone
    // empties the file.
    if (before.size() != after.size()) {
        if (!after.empty()) runs.emplace_back(0, after.size());
        return runs;
    }
    std::size_t i = 0;
    while (i < after.size()) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        std::size_t same = 0;
        // Looks past the run for another difference and gives up after nine equal bytes. Changes
        // at 10 and 19 have eight equal bytes between them and become one run (10, 10); changes at
        // 10 and 20 become (10, 1) and (20, 1).
        for (std::size_t j = end; j < after.size() && same <= kJoinGap; ++j) {
            if (before[j] != after[j]) {
                end = j + 1;
                same = 0;
            } else {
                ++same;
            }
        }
        runs.emplace_back(i, end - i);
        i = end;
    }
    return runs;
}

}  // namespace

std::uint32_t SaveJournal::Checksum(std::span<const std::uint8_t> bytes) noexcept {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

SaveJournal::Bytes SaveJournal::EncodeHeader(std::uint64_t salt, std::span<const std::uint8_t> base) {
    Bytes out;
    out.reserve(HeaderBytes);
    Put32(out, kHeaderMagic);
    Put64(out, salt);
    Put64(out, base.size());
    Put32(out, Checksum(base));
    Put32(out, 0);
    // The checksum covers the 28 bytes written so far, and Replay looks for it at offset 28.
    Put32(out, Checksum(out));
    return out;
}

// `before` must be the content that the previous record, or the base for record 1, leaves behind,
// or the patches will not rebuild `after`. One changed byte gives 8 + 1 patch bytes and a record
// of 32 + 9 + 4 = 45 bytes; no change at all still gives a valid record of 36.
SaveJournal::Bytes SaveJournal::EncodeRecord(std::uint64_t salt, std::uint64_t number,
                                             std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
    const auto runs = ChangedRuns(before, after);
    std::size_t patchBytes = 0;
    for (const auto& [offset, length] : runs) patchBytes += kPatchHead + length;
    Bytes out;
    out.reserve(kRecordHead + patchBytes + 4);
    Put32(out, kRecordMagic);
    Put64(out, salt);
    Put64(out, number);
    Put32(out, static_cast<std::uint32_t>(after.size()));
    Put32(out, Checksum(after));
    Put32(out, static_cast<std::uint32_t>(patchBytes));
    for (const auto& [offset, length] : runs) {
        Put32(out, static_cast<std::uint32_t>(offset));
        Put32(out, static_cast<std::uint32_t>(length));
        out.insert(out.end(), after.begin() + static_cast<std::ptrdiff_t>(offset),
                   after.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    out.resize(out.size() + 4);
    Set32(out, out.size() - 4, Checksum(std::span(out).first(out.size() - 4)));
    return out;
}

SaveJournal::Replayed SaveJournal::Replay(std::span<const std::uint8_t> base, std::span<const std::uint8_t> journal) {
    Replayed result;
    result.file.assign(base.begin(), base.end());
    // The size test comes first because the reads after it rely on those bytes being there. On any
    // mismatch the result is the base unchanged, with `applies` not set here.
    if (journal.size() < HeaderBytes || Get32(journal, 0) != kHeaderMagic ||
        Get32(journal, 28) != Checksum(journal.first(28)) || Get64(journal, 12) != base.size() ||
        Get32(journal, 20) != Checksum(base))
        return result;
    result.applies = true;
    result.salt = Get64(journal, 4);
    result.end = HeaderBytes;
    Bytes next;
    // `at` never passes the end of the journal, so the subtraction cannot wrap. A tail too short
    // for the smallest record ends the replay without being marked as damage.
    for (std::size_t at = HeaderBytes; journal.size() - at >= kRecordHead + 4;) {
        const auto rest = journal.subspan(at);
        // A record of this journal, next in line? Anything else (zeros, an older journal's record)
        // is where the journal ends.
        if (Get32(rest, 0) != kRecordMagic || Get64(rest, 4) != result.salt || Get64(rest, 12) != result.records + 1)
            break;
        const std::uint64_t length = Get32(rest, 20);
        const std::uint64_t patchBytes = Get32(rest, 28);
        // Marks only a record whose magic, salt and number all matched, which tells a broken
        // record apart from the ordinary end of the journal.
        const auto damaged = [&] { result.damagedAt = at; };
        // Must come before the checksum, whose position is worked out from this length. The loop
        // condition guarantees at least 36 bytes in `rest`, so the right side cannot go below
        // zero.
        if (patchBytes > rest.size() - kRecordHead - 4) {
            damaged();
            break;
        }
        const std::size_t size = kRecordHead + static_cast<std::size_t>(patchBytes) + 4;
        if (Get32(rest, size - 4) != Checksum(rest.first(size - 4))) {
            damaged();
            break;
        }
        // The patches go onto a copy, so a record that fails halfway leaves result.file at the
        // last good version.
        next = result.file;
        next.resize(static_cast<std::size_t>(length));
        bool fits = true;
        for (std::size_t p = kRecordHead; p < size - 4 && fits;) {
            if (size - 4 - p < kPatchHead) {
                fits = false;
                break;
            }
            // Both are widened to 64 bits so that offset + count cannot wrap round and slip under
            // `length`.
            const std::uint64_t offset = Get32(rest, p);
            const std::uint64_t count = Get32(rest, p + 4);
            p += kPatchHead;
            fits = count <= size - 4 - p && offset + count <= length;
            if (fits)
                std::copy_n(rest.begin() + static_cast<std::ptrdiff_t>(p), count,
                            next.begin() + static_cast<std::ptrdiff_t>(offset));
            p += static_cast<std::size_t>(count);
        }
        // The checksum of the rebuilt content also catches a record made against a different
        // previous version, which its own checksum would not show.
        if (!fits || Checksum(next) != Get32(rest, 24)) {
            damaged();
            break;
        }
        result.file.swap(next);
        ++result.records;
        at += size;
        // Moves only past records that were applied, so it marks where the usable part of the
        // journal stops.
        result.end = at;
    }
    return result;
}

}  // namespace Template::Scripts::Savable

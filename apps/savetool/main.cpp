// savetool: look into and make save files.
//
//   savetool dump FILE        the record as JSON on standard output
//
// dump reads a save file as a store does: with the changes its journal (FILE.journal, when there is
// one) holds applied; check looks at the file alone.
//   savetool build JSON OUT   the save file for a JSON record ("-" reads standard input)
//   savetool check FILE       exit 0 when the file is complete, 1 when it is cut short or holds an id
//                             twice in one section (and where)
//   savetool prefs FILE       a preferences file as the preferences store reads it (its own JSON on
//                             standard output); exit 1 when the store would call it damaged (and why)
//
// Bad input (a missing or unreadable file, JSON that does not describe a record, wrong arguments)
// gets a message on standard error and exit status 2.

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "SaveJson.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "template/savable/JournaledFileInterface.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"
#include "template/savable/Section.h"

namespace {

using namespace Template::Scripts::Savable;

constexpr int Complete = 0;
constexpr int CutShortFile = 1;
constexpr int NotSound = 1;  // an id twice in a section: no store writes that
constexpr int NotPreferences = 1;
constexpr int BadInput = 2;

constexpr std::string_view Usage =
    "usage: savetool dump FILE        print the save file's record as JSON\n"
    "       savetool build JSON OUT   write the save file for a JSON record (JSON may be -)\n"
    "       savetool check FILE       exit 0 if the file is complete, 1 if it is cut short or holds\n"
    "                                 an id twice in one section\n"
    "       savetool prefs FILE       print a preferences file as the store reads it; exit 1 if it\n"
    "                                 cannot read it\n";

std::size_t EntryCount(const DataSource& record) {
    std::size_t entries = 0;
    ForEachSection([&](const auto& section) { entries += record.*section.Count; });
    return entries;
}

int Dump(const std::string& file) {
    (void)engine::ReadWholeFile(file);  // a missing or unreadable file is named as it always was
    const auto bytes = JournaledFileInterface::ReadWithJournal(file);
    DataSource record;
    const auto result = SaveFileReader::Read(bytes, record);
    std::cout << savetool::ToJson(record) << '\n';
    if (result.Cut)
        std::cerr << "savetool: warning: " << file << " is " << savetool::DescribeCut(*result.Cut, record, bytes.size())
                  << "; what is missing is shown as defaults\n";
    if (const auto repeated = savetool::DescribeRepeatedId(record))
        std::cerr << "savetool: warning: " << file << ": " << *repeated << '\n';
    return Complete;
}

std::string ReadText(const std::string& source) {
    if (source == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    const auto bytes = engine::ReadWholeFile(source);
    return std::string(bytes.begin(), bytes.end());
}

int Build(const std::string& source, const std::string& out) {
    const DataSource record = savetool::FromJson(ReadText(source));
    engine::ReplaceFileAtomically(out, SaveFileWriter::Write(record));
    return Complete;
}

int Check(const std::string& file) {
    const auto bytes = engine::ReadWholeFile(file);
    DataSource record;
    const auto result = SaveFileReader::Read(bytes, record);
    if (result.Cut) {
        std::cout << file << ": " << savetool::DescribeCut(*result.Cut, record, bytes.size()) << '\n';
        return CutShortFile;
    }
    if (const auto repeated = savetool::DescribeRepeatedId(record)) {
        std::cout << file << ": " << *repeated << '\n';
        return NotSound;
    }
    std::cout << file << ": complete, " << EntryCount(record) << " entries in " << result.ContentLength
              << " bytes; the file has " << bytes.size() << " bytes\n";
    return Complete;
}

// The store treats an empty file as an empty store, but no write of ours leaves one: an empty file
// means a write was lost, so it is reported here rather than passed as sound.
int Prefs(const std::string& file) {
    const auto bytes = engine::ReadWholeFile(file);
    if (bytes.empty()) {
        std::cout << file << ": empty\n";
        return NotPreferences;
    }
    const engine::DecodedPrefs decoded = engine::ReadPrefsText(std::string(bytes.begin(), bytes.end()));
    if (!decoded.damage.empty()) {
        std::string damage;
        for (const std::string& d : decoded.damage) damage += (damage.empty() ? "" : "; ") + d;
        std::cout << file << ": damaged (" << damage << ")\n";
        return NotPreferences;
    }
    std::cout << engine::EncodePrefs(decoded.values);
    return Complete;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "check") return Check(args[1]);
    if (args.size() == 2 && args[0] == "prefs") return Prefs(args[1]);
    std::cerr << Usage;
    return BadInput;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "savetool: " << error.what() << '\n';
        return BadInput;
    }
}

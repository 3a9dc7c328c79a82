// What a Windows loader sees of a built file: its format, whether it is a DLL,
// the DLLs it imports and the names it exports, read from objdump's listing.
#ifndef TARNVU_TESTS_PE_LISTING_HPP
#define TARNVU_TESTS_PE_LISTING_HPP

#include <string>
#include <vector>

namespace tarnvu::testing {

struct PeListing {
    std::string fileFormat;              // "pei-x86-64" for a 64-bit Windows file
    bool isDll = false;
    std::vector<std::string> importedDlls; // as written in the file
    std::vector<std::string> exports;      // sorted
};

// Parses the text printed by `objdump -p`.
PeListing parsePeListing(const std::string& objdumpPrivateHeaders);

std::string lowerCase(std::string text);

} // namespace tarnvu::testing

#endif

/*
 * Scans the text printed by objdump -p line by line with regular expressions and fills a
 * PeListing. lowerCase gives DLL names a form for comparisons that ignore case.
 */
#include "PeListing.hpp"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

namespace tarnvu::testing {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

PeListing parsePeListing(const std::string& listing)
{
    static const std::regex formatLine(R"(file format (\S+))");
    static const std::regex dllFlagLine(R"(^\s+DLL\s*$)");
    static const std::regex importLine(R"(^\s+DLL Name: (\S+))");
    static const std::regex exportTableStart(R"(^\[Ordinal/Name Pointer\] Table)");
    static const std::regex exportLine(R"(^\s+\[\s*\d+\] (\S+)$)");

    PeListing result;
    // Export names count only between the "[Ordinal/Name Pointer] Table" heading and the next
    // empty line, so "[ n] name" lines elsewhere are ignored.
    bool inExportNames = false;
    std::istringstream lines(listing);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        // The branches are tried in order and at most one applies per line. Only the first "file
        // format" line is kept.
        if (result.fileFormat.empty() && std::regex_search(line, match, formatLine))
            result.fileFormat = match[1];
        else if (std::regex_search(line, dllFlagLine))
            result.isDll = true;
        else if (std::regex_search(line, match, importLine))
            result.importedDlls.push_back(match[1]);
        else if (std::regex_search(line, exportTableStart))
            inExportNames = true;
        else if (inExportNames && std::regex_search(line, match, exportLine))
            result.exports.push_back(match[1]);
        else if (inExportNames && line.empty())
            inExportNames = false;
    }
    // Sorted so tests can compare against a fixed sorted list, whatever order objdump prints.
    std::sort(result.exports.begin(), result.exports.end());
    return result;
}

} // namespace tarnvu::testing

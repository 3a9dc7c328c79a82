/*
 * Splits the state at each NUL byte into text fields and parses the number in the field right
 * after the first field equal to the key, under the classic locale.
 */
#include "SavedState.hpp"

#include <locale>
#include <sstream>

bool savedValue(const std::vector<uint8_t>& state, const std::string& key, double& value)
{
    std::vector<std::string> fields(1);
    for (const uint8_t byte : state)
    {
        if (byte == 0)
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(byte);
    }
    for (size_t i = 0; i + 1 < fields.size(); ++i)
    {
        if (fields[i] != key)
            continue;
        std::istringstream in(fields[i + 1]);
        in.imbue(std::locale::classic());
        in >> value;
        return !in.fail();
    }
    return false;
}

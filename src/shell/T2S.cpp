/*
 * Writes a JSON value as nested text. T2S starts dump, which calls itself for arrays and objects
 * and leaves strings and numbers to quoted and number. A value that cannot be written throws from
 * whatever depth it sits at, and T2S returns the message in place of the text built so far.
 */
#include "shell/T2S.h"

#include <cstdio>
#include <stdexcept>

namespace {

struct CannotSerialize : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // The newline itself stays after its backslash, so a quoted string can still span several
        // lines.
        if (c == '"' || c == '\\' || c == '\n') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string number(const nlohmann::json& v) {
    // is_number_integer also holds for unsigned values, so signedness is asked second; this keeps
    // numbers above the int64 range intact.
    if (v.is_number_integer()) return v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>())
                                                             : std::to_string(v.get<std::int64_t>());
    char buf[32];
    // Keeps 14 significant digits and drops trailing zeros: 2.0 prints as 2.
    std::snprintf(buf, sizeof buf, "%.14g", v.get<double>());
    return buf;
}

std::string dump(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return number(v);
    case nlohmann::json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: return quoted(v.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
        std::string out = "{\n";
        for (const auto& e : v) out += dump(e) + ",\n";
        return out + "}";
    }
    case nlohmann::json::value_t::object: {
        std::string out = "{\n";
        for (const auto& [key, e] : v.items()) out += key + "=" + dump(e) + ",\n";
        return out + "}";
    }
    case nlohmann::json::value_t::null: throw CannotSerialize("can not serialize a null type.");
    default: throw CannotSerialize(std::string("can not serialize a ") + v.type_name() + " type.");
    }
}

} // namespace

std::optional<std::string> T2S(const nlohmann::json* value) {
    if (!value) return std::nullopt;
    try {
        return dump(*value);
    } catch (const CannotSerialize& e) {
        return std::string(e.what());
    }
}

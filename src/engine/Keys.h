#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The remote's keys.
enum class Key { Back, Menu, Enter, Up, Down, Left, Right };

const char* keyName(Key key);
// The key with that name ("back", "menu", "enter", "up", "down", "left", "right").
std::optional<Key> keyNamed(std::string_view name);

} // namespace engine

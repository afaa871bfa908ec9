#pragma once

namespace engine {

// The remote's keys.
enum class Key { Back, Menu, Enter, Up, Down, Left, Right };

const char* keyName(Key key);

} // namespace engine

#pragma once

namespace testing_support {

// A stand-in player program: writes its arguments and the play texts of its environment to
// the file named by its first argument or, when that is a folder, to a file of its own in
// it, one per run; through a temporary name, so that a reader never sees half of one.
inline constexpr const char* kRecordingPlayer = R"(#!/bin/sh
out=$1
[ -d "$out" ] && out=$out/play-$$.txt
{
  for a in "$@"; do printf 'arg:%s\n' "$a"; done
  printf 'text:%s\n' "$PORTAL_PLAY_TEXT"
  printf 'list:%s\n' "$PORTAL_PLAY_LIST"
} > "$out.tmp"
mv "$out.tmp" "$out"
)";

} // namespace testing_support

// Replies of extreme shape, built from a small input so that the fuzzer reaches them:
// nesting a hundred thousand deep, lists of ten thousand items, texts of a megabyte. The
// input is a first line "SCENARIO VARIANT COUNT" and then five lines PREFIX, REPEAT,
// MIDDLE, CLOSE and SUFFIX (the last runs to the end, or to the NUL before the keys); the
// reply is PREFIX, REPEAT COUNT times, MIDDLE, CLOSE COUNT times, SUFFIX, handed to the
// scenario's screen as any reply target hands its input.
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzPortal.h"
#include "ReplyScenarios.h"

namespace {

// Past the request client's limit on what a reply may hold, so that the limit is met too,
// but not so far that every input costs seconds.
constexpr std::size_t kMaxReply = (4u << 20) + 4096;


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::FuzzInput input = fuzzing::splitInput(data, size);
    std::istringstream in(input.body);
    std::string head, prefix, repeat, middle, close;
    std::getline(in, head);
    std::getline(in, prefix);
    std::getline(in, repeat);
    std::getline(in, middle);
    std::getline(in, close);
    std::string suffix((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::istringstream words(head);
    std::string name;
    long variant = 0, count = 0;
    words >> name >> variant >> count;
    // A name that is none of the scenarios' still picks one, so that mutating it is not wasted.
    const std::vector<std::string>& names = fuzzing::replyScenarioNames();
    std::size_t pick = 0;
    for (char c : name) pick = pick * 31 + static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) pick = i;
    const std::string& scenario = names[pick % names.size()];

    const std::size_t unit = repeat.size() + close.size();
    std::size_t times = count < 0 ? 0 : static_cast<std::size_t>(count);
    const std::size_t fixed = prefix.size() + middle.size() + suffix.size();
    if (unit && times > (kMaxReply - std::min(kMaxReply, fixed)) / unit) times = (kMaxReply - std::min(kMaxReply, fixed)) / unit;
    std::string reply;
    reply.reserve(fixed + times * unit);
    reply += prefix;
    for (std::size_t i = 0; i < times; ++i) reply += repeat;
    reply += middle;
    for (std::size_t i = 0; i < times; ++i) reply += close;
    reply += suffix;

    fuzzing::runReply(fuzzing::replyScenario(scenario), reply, static_cast<int>(static_cast<unsigned long>(variant) % 10),
                      input.keys, input.keysGiven);
    return 0;
}

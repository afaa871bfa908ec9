// What the store holds, as the personal page reads it back: the store query's answer
// decoded into viewing records, the title records they name, and the counts per kind.
//
// The input is the store's rows, one a line, the key before the first tab and the value
// after it; a line without a tab is a key with an empty value.
#include <sstream>

#include "FuzzPortal.h"
#include "app/Modules.h"
#include "home/HomeScene.h"
#include "shell/Definitions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::FuzzInput input = fuzzing::splitInput(data, size);
    fuzzing::FuzzPortal& p = fuzzing::FuzzPortal::get();
    p.reset();
    std::istringstream lines(input.body);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        p.portal().store().set(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    p.show(p.portal().createHome(nullptr, HomeScene::Page(GE_REN_ID, FRAME_TITLE_ID, GE_REN_ID)));
    p.press(input.keysGiven ? input.keys : "ddrdrrdlleuurdd");
    p.finish();
    return 0;
}

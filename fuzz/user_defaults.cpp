// The user-defaults file, as the settings page shows and changes the viewer's choices and
// as a play hands them to the player.
#include <fstream>

#include "FuzzPortal.h"
#include "app/Modules.h"
#include "home/HomeScene.h"
#include "shell/Definitions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::FuzzInput input = fuzzing::splitInput(data, size);
    fuzzing::FuzzPortal& p = fuzzing::FuzzPortal::get();
    p.reset();
    platform::UserDefault& defaults = p.portal().userDefault();
    std::ofstream(defaults.path(), std::ios::binary | std::ios::trunc) << input.body;
    defaults.open(defaults.path());
    if (input.variant % 2 == 0) {
        p.show(p.portal().createHome(nullptr, HomeScene::Page(SHE_ZHI_ID, FRAME_TITLE_ID, SHE_ZHI_ID)));
        p.press(input.keysGiven ? input.keys : "ddrrdlrdrrurd");
    } else {
        // A play: the player is handed every choice.
        const int movie = p.service().catalogue().catalogue().ofClass(catalog::ContentClass::Movie).front()->id;
        p.show(p.portal().createDetail({TUI_JIAN_ID, FRAME_TUI_JIAN_ID, movie, enCtlClass_DY}, VideoRecord{movie}));
        p.press(input.keysGiven ? input.keys : "de");
    }
    p.finish();
    return 0;
}

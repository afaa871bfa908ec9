#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "shell/Definitions.h"
#include "toolkit/TVFrame.h"

// A full grid page as the benchmarks use it: a Normal frame of 160 Film tiles (32 rows of
// 5, 266 x 400 each, in a 1330 x 800 area), each with its name, grade and the poster that
// `posterOf` names for its number (1 to 160).
inline TVFramePtr CreatePosterGrid(engine::Engine& e, const std::function<std::string(int)>& posterOf) {
    TVFramePtr frame = CreateTVFrame(e);
    frame->SetCtlID(FRAME_DIANYING_VIEW);
    frame->SetCtlType(enFrameType_Normal);
    frame->SetCtlPos({295, 60});
    frame->SetCtlSize({1330, 800});
    frame->SetChildSize({266, 400});
    frame->SetChildType(enCtlType_Film);
    for (int i = 1; i <= 160; ++i) {
        auto ctl = CreateTVCtlBase(e);
        ctl->SetCtlID(i);
        ctl->SetCtlName("影片" + std::to_string(i));
        ctl->SetCtlGrade("8." + std::to_string(i % 10));
        frame->AddCtl(ctl);
        ctl->UpdateCtl();
        ctl->SetPicture(posterOf(i));
    }
    return frame;
}

// The same poster on every tile.
inline TVFramePtr CreatePosterGrid(engine::Engine& e, const std::string& poster) {
    return CreatePosterGrid(e, [poster](int) { return poster; });
}

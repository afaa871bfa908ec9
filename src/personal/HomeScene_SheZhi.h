#pragma once

#include "personal/SettingUpLeft.h"
#include "toolkit/PageHost.h"
#include "toolkit/TVFrame.h"

namespace engine {
class Engine;
}
namespace platform {
class UserDefault;
}
class Request;

// The settings page: the frame that stands for the settings lists in the home scene's
// grid, and the lists themselves, which take the keys while that frame has the focus.
class HomeScene_SheZhi {
public:
    HomeScene_SheZhi(engine::Engine& engine, Request& request, platform::UserDefault& userDefault, PageHost& host)
        : engine_(engine), host_(host), settingUpLeft(engine, request, userDefault, host) {}

    // The page as the home scene shows it: the settings layer and frame, and the left
    // list as the frame's widget.
    PageEntry pageEntry();

    TVFramePtr create();
    const TVFramePtr& GetViewFrame() const { return m_pViewFrame; }
    void OnCommand(int keyType, int frameId, int ctlId);

private:
    engine::Engine& engine_;
    PageHost& host_;
    TVFramePtr m_pViewFrame;

public:
    SettingUpLeft settingUpLeft;
};

#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "toolkit/LayoutTables.h"
#include "toolkit/PageHost.h"
#include "toolkit/TVFrame.h"

namespace engine {
class Engine;
}
class HomeScene;
class Request;
class Scenes;

// The recommend page: one full-screen frame laid out by the content service's reply. Enter
// opens the tile's title or topic; back twice in quick succession ends the program.
class HomeScene_TuiJian {
public:
    HomeScene_TuiJian(engine::Engine& engine, Request& request, HomeScene& homeScene, Scenes& scenes)
        : engine_(engine), request_(request), homeScene_(homeScene), scenes_(scenes) {}

    // The page as the home scene shows it.
    PageEntry pageEntry();

    void Create(const FrameRecord& row, const nlohmann::json* reply);
    const TVFramePtr& GetCenterFrame() const { return m_pCenterFrame; }
    void OnCommand(int keyType, int frameId, int ctlId);

    nlohmann::json TuiJianTab;
    // Whole seconds of the back press that showed the exit notice; survives page switches.
    std::int64_t m_nExitTime = 0;

private:
    void OnArrow(int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);

    engine::Engine& engine_;
    Request& request_;
    HomeScene& homeScene_;
    Scenes& scenes_;
    TVFramePtr m_pCenterFrame;
};

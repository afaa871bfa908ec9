// Whole-process figures of a long list in a frame that makes controls only near the
// screen: the time to build the frame from the decoded reply (as the request client hands
// it to a scene: reading its items, handing them to the frame and drawing the first
// screen), then the CPU time of each remote key with the frame it draws, and the process's
// proportional set size (PSS) once the keys are done and the reply is gone (after
// malloc_trim, so that the figure is what the process holds rather than what the heap kept
// of the decoded reply for reuse). One list per run, so that each figure is the process's
// own.
//
//   virtual_frame_figures topic|actors|search COUNT [KEYS]
//
// topic: the topic scene's row (1750 x 530, tiles 350 x 500); actors: the actor list's row
// (1600 x 735, tiles 400 x 700); search: the search grid (1330 x 770, tiles 266 x 410, 5 a
// row), whose items past row 32 are kept and never shown. The keys walk right along a row
// (left again at its end), and down and up a grid, one key every 1/60 s of virtual time.
// Set FIGURES_SHOT to a file name to also save a screenshot once the keys are done.
#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HeadlessEngine.h"
#include "shell/Definitions.h"
#include "toolkit/TVFrame.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long pssKiB() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
    return -1;
}

struct Layout {
    int type;
    engine::Size size, child;
    int childType;
};

// A reply as the service sends it, every item with a picture of its own address.
std::string replyOf(int count) {
    nlohmann::json items = nlohmann::json::array();
    for (int i = 1; i <= count; ++i)
        items.push_back({{"VideoID", 100000 + i},
                         {"VideoName", "影片名称" + std::to_string(i)},
                         {"VideoRemark", "更新至" + std::to_string(i % 40) + "集"},
                         {"VideoGrade", "8." + std::to_string(i % 10) + "分"},
                         {"VideoClass", 1},
                         {"VideoImg", "Common/ImgReady.png"}});
    return nlohmann::json{{"data", {{"VideoItem", items}}}}.dump();
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::stoi(argv[2]) : 160;
    const int keys = argc > 3 ? std::stoi(argv[3]) : 300;
    Layout l;
    if (what == "topic") l = {enFrameType_SingleLine, {1750, 530}, {350, 500}, enCtlType_TV};
    else if (what == "actors") l = {enFrameType_SingleLine, {1600, 735}, {400, 700}, enCtlType_TV};
    else if (what == "search") l = {enFrameType_Normal, {1330, 770}, {266, 410}, enCtlType_Film};
    else {
        std::fprintf(stderr, "usage: virtual_frame_figures topic|actors|search COUNT [KEYS]\n");
        return 2;
    }

    testing_support::HeadlessEngine h;
    auto scene = engine::Scene::create("FiguresScene");
    h.engine.director.runWithScene(scene);
    auto frame = CreateTVFrame(h.engine);
    frame->SetCtlID(2);
    frame->SetCtlType(l.type);
    frame->SetCtlPos({85, 60});
    frame->SetCtlSize(l.size);
    frame->SetChildSize(l.child);
    frame->SetChildType(l.childType);
    frame->SetPictureCallBack([](const FrameItem& item, const TVCtlBasePtr& ctl) { ctl->SetPicture(item.img); });
    scene->addChild(frame->GetLayer());
    frame->SetSelect(true);
    h.tick();
    auto reply = std::make_unique<nlohmann::json>(nlohmann::json::parse(replyOf(count)));

    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<FrameItem> items;
        const nlohmann::json& list = (*reply)["data"]["VideoItem"];
        items.reserve(list.size());
        for (const auto& v : list) {
            FrameItem& item = items.emplace_back();
            item.id = v["VideoID"];
            item.ctlClass = v["VideoClass"];
            item.name = v["VideoName"];
            item.title = item.name;
            item.remark = v["VideoRemark"];
            item.grade = v["VideoGrade"];
            item.img = v["VideoImg"];
            item.imgIndex = std::to_string(item.id);
        }
        frame->AddItems(std::move(items));
    }
    h.tick();
    const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    reply.reset();

    const bool rows = l.type == enFrameType_Normal;
    const double cpu0 = cpuSeconds();
    bool forward = true;
    for (int k = 0; k < keys; ++k) {
        const bool moved = rows ? (forward ? frame->OnEventArrowDown() : frame->OnEventArrowUp())
                                : (forward ? frame->OnEventArrowRight() : frame->OnEventArrowLeft());
        if (!moved) forward = !forward;
        h.run(1.0 / 60);
    }
    h.run(0.5);
    const double perKeyMs = (cpuSeconds() - cpu0) * 1000 / keys;
    if (const char* shot = std::getenv("FIGURES_SHOT")) {
        h.engine.director.drawFrame();
        h.graphics->saveScreenshot(shot);
    }
    malloc_trim(0);
    std::printf("%s %d items: build %.2f ms; %.3f ms CPU per key (%d keys); %zu controls; PSS %.1f MB\n", what.c_str(),
                count, buildMs, perKeyMs, keys, frame->GetChildList().size(), pssKiB() / 1024.0);
    return 0;
}

/*
 * Turns layout records into live frames and controls: the setters copy a record's fields across,
 * and the finished object goes to its parent. BuildCtlFromRecord makes the controls for both fill
 * functions, which differ in where the picture comes from. A frame built from a record joins the
 * main frame while still empty, whereas a Script frame is only returned, so its caller has to add
 * it.
 */
#include "toolkit/LayoutBuild.h"

#include <cstddef>

#include "shell/Definitions.h"

TVFramePtr BuildFrameFromRecord(engine::Engine& engine, TVMainFrame& mainFrame, const FrameRecord& record,
                                KeyCallBack callback) {
    auto frame = CreateTVFrame(engine);
    frame->SetCtlID(record.id);
    frame->SetCtlName(std::string(record.name));
    frame->SetCtlPos({record.left, record.top});
    frame->SetCtlSize({record.width, record.height});
    frame->SetChildType(record.ChildType);
    frame->SetChildSize({record.ChildWidth, record.ChildHeight});
    frame->SetIndexInfo(record.CroIndex, record.VerIndex, record.CroSpace, record.VerSpace);
    // Set before AddFrame, so that an event the frame sends from then on reaches the callback.
    frame->SetClickedCallBack(std::move(callback));
    mainFrame.AddFrame(frame);
    return frame;
}

TVCtlBasePtr BuildCtlFromRecord(engine::Engine& engine, const ItemRecord& record, const std::string& picture,
                                engine::Vec2 offset) {
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetCtlID(record.id);
    ctl->SetCtlType(record.type);
    ctl->SetCtlKind(record.kind);
    // With y upwards, a record at (100, 40) and an offset of (0, -20) gives (100, 20).
    ctl->SetCtlPos(engine::Vec2{record.left, record.top} + offset);
    ctl->SetCtlSize({record.width, record.height});
    // The check matters most for a FilmBtn control: an empty base name would put sprites for
    // "_2.png" and "_1.png" in place of the placeholder.
    if (!picture.empty()) ctl->SetCtlImagePath(picture);
    ctl->SetCtlName(std::string(record.name));
    ctl->SetCtlTitle(std::string(record.title));
    ctl->SetCtlRemark(std::string(record.remark));
    ctl->SetIndexInfo(record.CroIndex, record.VerIndex, record.CroSpace, record.VerSpace);
    ctl->UpdateCtl();
    return ctl;
}

void FillFrameFromTable(engine::Engine& engine, TVFrame& frame, const ItemTable& table, engine::Vec2 offset) {
    for (const auto& record : table.data) frame.AddCtl(BuildCtlFromRecord(engine, record, std::string(record.img), offset));
}

void FillTitleBar(engine::Engine& engine, TVFrame& frame, const ResPathFn& resolve) {
    for (std::size_t i = 0; i < ini_titleItem.data.size(); ++i) {
        const auto& record = ini_titleItem.data[i];
        std::string img(record.img);
        // Rows count from 0 and request indices from 1, so row 0 asks under index 1.
        std::string picture = resolve ? resolve(img, Command::TuiJian, static_cast<int>(i) + 1) : img;
        // Covers both a picture the resolver does not have yet and, without a resolver, a record
        // with no path.
        if (picture.empty()) picture = "Common/ImgReady.png";
        frame.AddCtl(BuildCtlFromRecord(engine, record, picture));
    }
}

// INI_TITLE_ID counts from 1 and the table from 0, hence the minus one. The span does not check
// the index, so ini_frame must hold that row.
TVFramePtr BuildTitleFrame(engine::Engine& engine, TVMainFrame& mainFrame, KeyCallBack callback,
                           const ResPathFn& resolve) {
    // Joins the main frame first and is filled afterwards, as the home scene builds it: when
    // it holds the focus, its first tile takes it as that tile arrives.
    auto frame = BuildFrameFromRecord(engine, mainFrame, ini_frame.data[INI_TITLE_ID - 1], std::move(callback));
    FillTitleBar(engine, *frame, resolve);
    return frame;
}

TVFramePtr CreateScriptFrame(engine::Engine& engine, int frameId, KeyCallBack callback, int croIndex, int verIndex,
                             int croSpace, int verSpace) {
    auto frame = CreateTVFrame(engine);
    frame->SetCtlID(frameId);
    frame->SetCtlName("");
    frame->SetClickedCallBack(std::move(callback));
    frame->SetCtlType(enFrameType_Script);
    frame->SetCtlPos({0, 0});
    frame->SetCtlSize({0, 0});
    frame->SetIndexInfo(croIndex, verIndex, croSpace, verSpace);

    auto filler = CreateTVCtlBase(engine);
    filler->SetCtlID(1);
    filler->SetCtlType(enCtlType_Title);
    filler->SetCtlKind(enCtlKind_NULL);
    filler->SetCtlPos({0, 0});
    filler->SetCtlSize({0, 0});
    filler->SetIndexInfo(1, 1, 1, 1);
    filler->UpdateCtl();
    frame->AddCtl(filler); // placed as in a Normal frame: it becomes an Img control of size 0
    return frame;
}

#include "home/HomeScene_Channel.h"

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "home/FilterView.h"
#include "home/HomeScene.h"
#include "home/JsonFields.h"
#include "service/Request.h"
#include "shell/Definitions.h"
#include "shell/Scenes.h"
#include "toolkit/LayoutBuild.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace {

// Both texts go into the request address as filter values as well as onto the label, so rewording
// them changes what the service is asked for.
constexpr const char* kAll = "全部";
constexpr const char* kNone = "无";
constexpr float kMenuStep = 70;

// The list's total when the reply gives it as a number; otherwise it stays unknown.
std::optional<int> totalOf(const nlohmann::json& reply) {
    auto it = reply.find("total");
    if (it == reply.end() || !it->is_number()) return std::nullopt;
    const double total = it->get<double>();
    // Written as a negated comparison so that NaN is refused along with negatives; the upper bound
    // keeps the cast below within int. A fraction is cut off, so 12.7 gives 12.
    if (!(total >= 0) || total > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(total);
}

} // namespace

HomeScene_Channel::HomeScene_Channel(engine::Engine& engine, Request& request, HomeScene& homeScene, Scenes& scenes,
                                     const ChannelFamily& family)
    : engine_(engine), request_(request), homeScene_(homeScene), scenes_(scenes), family_(family) {}

PageEntry HomeScene_Channel::pageEntry() {
    PageEntry entry;
    entry.pageId = family_.pageId;
    entry.clientName = family_.clientName;
    entry.countLabel = true;
    // The reply is ignored because the page requests its own list. Create must run before the
    // return line, which hands over the two frames it has just made.
    entry.create = [this](const nlohmann::json*) {
        Create();
        return std::vector<ClientEntry>{ClientEntry{frame_menu, nullptr}, ClientEntry{frame_page, nullptr}};
    };
    entry.onCommand = [this](int k, int f, int c) { OnCommand(k, f, c); };
    entry.leave = [this] {
        // Replies still under way are dropped by their owner's name, so nothing needs them.
        frame_menu = nullptr;
        frame_page = nullptr;
        frame_shaixuan = nullptr;
    };
    return entry;
}

void HomeScene_Channel::Log(std::string_view what) {
    engine_.log.write(std::string(family_.pageObject) + std::string(what));
}

bool HomeScene_Channel::Create() {
    request_.SetREQUEST_LAYERID(std::string(family_.pageObject));
    m_FilterType = kMenuMode;
    m_szMainFilter = kAll;
    m_szTypeFilter = m_szAreaFilter = m_szYearFilter = m_szSortFilter = kNone;
    m_szFilter = kAll;
    m_TotalCount = 0;
    m_bCountShown = false;
    frame_shaixuan = nullptr;
    ++m_nList;

    engine::Engine& e = engine_;
    auto onCommand = [this](int k, int f, int c) { homeScene_.OnCommand(k, f, c); };
    frame_menu = CreateTVFrame(e);
    frame_menu->SetCtlID(family_.menuFrameId);
    frame_menu->SetCtlName(std::string(family_.menuFrameName));
    frame_menu->SetClickedCallBack(onCommand);
    frame_menu->SetCtlType(enFrameType_Title);
    frame_menu->SetCtlPos({0, 180});
    frame_menu->SetCtlSize({350, 650});
    frame_menu->SetIndexInfo(2, 1, 1, 1);
    for (std::size_t i = 0; i < family_.menu.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const ItemRecord entry{.id = k,
                               .type = enCtlType_Menu,
                               .kind = enCtlKind_NULL,
                               .left = 100,
                               .top = family_.menuTop - kMenuStep * static_cast<float>(i),
                               .width = 200,
                               .height = 50,
                               .img = "",
                               .name = family_.menu[i],
                               .title = "",
                               .remark = "",
                               .CroIndex = k,
                               .VerIndex = 1,
                               .CroSpace = 1,
                               .VerSpace = 1};
        frame_menu->AddCtl(BuildCtlFromRecord(e, entry, ""));
    }

    frame_page = CreateTVFrame(e);
    frame_page->SetCtlID(family_.viewFrameId);
    frame_page->SetCtlName(std::string(family_.viewFrameName));
    frame_page->SetClickedCallBack(onCommand);
    frame_page->SetEndCallBack([this](int, int) { OnEndCommand(); });
    frame_page->SetCtlType(enFrameType_Normal); // before the size: a Normal frame's clip reaches past it
    frame_page->SetCtlPos({400, 40});
    frame_page->SetCtlSize({1330, 800});
    frame_page->SetIndexInfo(2, 2, 1, 1);
    frame_page->SetChildType(family_.tileType);
    frame_page->SetChildSize({266, 400});

    LoadVideoItem();
    return true;
}

std::string HomeScene_Channel::listAddress() const {
    std::string address = request_.REQUEST_HEAD() + std::string(family_.listPath);
    if (m_FilterType == kFilterMode)
        address += std::string("?classify=") + kNone + "&classifySub1=" + m_szSortFilter + "&classifySub2=" +
                   m_szTypeFilter + "&classifySub3=" + m_szAreaFilter + "&classifySub4=" + m_szYearFilter;
    else
        address += "?classify=" + m_szMainFilter;
    return address + "&index=" + std::to_string(frame_page ? frame_page->GetCtlCount() : 0);
}

void HomeScene_Channel::LoadVideoItem() {
    const std::string address = listAddress();
    if (family_.logsRequests) {
        engine_.log.write("===========" + std::string(family_.pageObject) + ":LoadVideoItem=================");
        engine_.log.write(address);
    }
    request_.RequestHttpFreeUrl(family_.command, address, [this, list = m_nList](const Request::Reply& reply) {
        if (list == m_nList) RequestEnd(reply);
    });
}

void HomeScene_Channel::RequestEnd(const Request::Reply& reply) {
    // The viewer has switched pages since the request.
    if (request_.REQUEST_LAYERID() != family_.pageObject) return;
    // A body that lists nothing (not JSON, no list of titles) is as good as no reply: the
    // page changes nothing, as after a failure, and the player is never handed it. Nor is
    // it kept: the next visit asks the service again.
    if (!reply) return;
    const auto data = reply->is_object() ? reply->find("data") : reply->end();
    if (data == reply->end() || !data->is_array()) return request_.dropReply();
    // The label says what is listed; the count only when the reply gives it.
    if (m_TotalCount <= 0 && !m_bCountShown) {
        if (auto total = totalOf(*reply)) {
            m_TotalCount = *total;
            m_szFilter += "  共" + std::to_string(*total) + "部";
            m_bCountShown = true;
        }
    }
    ShowLabel();
    onListReply(*reply);
    AddTiles(*data);
}

void HomeScene_Channel::AddTiles(const nlohmann::json& data) {
    if (!data.is_array() || !frame_page) return;
    auto frame = frame_page;
    // Tiles beyond the grid's last row could never take the focus.
    const int capacity = Max_CroIndex * frame->GetCroVerCnt().column;
    int added = 0;
    for (const auto& item : data) {
        if (frame->GetCtlCount() >= capacity) break;
        constexpr int kMissing = std::numeric_limits<int>::min();
        const int id = jsonInt(item, "VideoID", kMissing);
        // A tile without an id, or with the id of one already shown, could not be told apart.
        if (id == kMissing || frame->GetCtl(id)) continue;
        auto ctl = CreateTVCtlBase(engine_);
        ctl->SetCtlID(id);
        ctl->SetCtlName(jsonText(item, "VideoName"));
        ctl->SetCtlTitle(jsonText(item, family_.titleFromContext ? "VideoContext" : "VideoName"));
        ctl->SetCtlRemark(jsonText(item, "VideoRemark"));
        ctl->SetCtlGrade(jsonText(item, "VideoGrade"));
        frame->AddCtl(ctl);
        ctl->UpdateCtl();
        if (auto path = request_.getResPath(jsonText(item, "VideoImg"), family_.command, id, ctl))
            ctl->SetPicture(*path);
        ++added;
    }
    // The viewer pressed down on the last row and this slice answers it: the focus steps
    // into the first new row. A grid that does not hold the focus keeps its tile.
    if (added > 0 && frame->GetSelect()) frame->OnEventArrowDown();
}

// The home scene creates the label before it calls this page's create callback, and clears the
// pointer when it builds itself anew, hence the check.
void HomeScene_Channel::ShowLabel() {
    if (homeScene_.m_FilterTTF) homeScene_.m_FilterTTF->setString(m_szFilter);
}

// Frame events reach this by way of HomeScene::OnCommand, which first updates widget mode and does
// its own handling, then forwards to the page whose name is current.
void HomeScene_Channel::OnCommand(int keyType, int frameId, int ctlId) {
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(keyType, frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
}

void HomeScene_Channel::OnArrow(int, int frameId, int ctlId) {
    // The toolkit has moved the focus already.
    if (frameId == -1 || ctlId == -1) Log(":OnArrow error!!!");
}

void HomeScene_Channel::OnBack(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) Log(":OnBack error!!!");
}

// The filter fields are unchanged and the tile count has grown, so the same call fetches the next
// slice.
void HomeScene_Channel::OnEndCommand() { LoadVideoItem(); }

void HomeScene_Channel::OnEnter(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        Log(":OnEnter error!!!");
        return;
    }
    auto frame = homeScene_.GetMainFrame().GetFrame(frameId);
    auto ctl = frame ? frame->GetCtl(ctlId) : nullptr;
    if (!ctl) {
        engine_.log.write(std::string(family_.missingEnterLine));
        return;
    }
    if (frameId == family_.viewFrameId) {
        const PagePosition page{family_.pageId, frameId, ctlId, family_.ctlClass};
        auto detail = scenes_.createDetail(page, VideoRecord{ctlId});
        if (!detail) {
            Log(": no detail scene for class " + std::to_string(family_.ctlClass) + " yet");
            return;
        }
        homeScene_.leaveFor(detail);
        return;
    }
    if (frameId != family_.menuFrameId) return;
    frame_menu->SetCheckCtl(ctlId);
    if (family_.filterEntry && ctlId == 1) {
        OpenFilter();
        return;
    }
    m_FilterType = kMenuMode;
    m_szMainFilter = ctl->GetCtlName();
    m_szTypeFilter = m_szAreaFilter = m_szYearFilter = m_szSortFilter = kNone;
    StartList(m_szMainFilter);
}

// Runs for each choice entered in the overlay, so every one of them empties the grid and requests
// a list from index 0.
void HomeScene_Channel::OnFilterSelect(const std::string& type, const std::string& area, const std::string& year,
                                       const std::string& sort) {
    m_FilterType = kFilterMode;
    m_szMainFilter = kNone;
    m_szTypeFilter = type;
    m_szAreaFilter = area;
    m_szYearFilter = year;
    m_szSortFilter = sort;
    StartList(type + "  " + area + "  " + year + "  " + sort);
}

// The caller must have set the mode and filter fields, since the address is read from them. The
// grid has to be emptied before the request: with 40 old tiles left in it, the new list would be
// asked for from index 40.
void HomeScene_Channel::StartList(const std::string& labelText) {
    m_szFilter = labelText;
    ShowLabel();
    ++m_nList;
    m_bCountShown = false;
    if (frame_page) frame_page->RemoveAll();
    m_TotalCount = 0;
    LoadVideoItem();
}

void HomeScene_Channel::OpenFilter() {
    if (homeScene_.FilterView) return;
    FilterView::Page page;
    page.OnFilterSelect = [this](const std::string& t, const std::string& a, const std::string& y,
                                 const std::string& s) { OnFilterSelect(t, a, y, s); };
    page.CloseFilteer = [this] { CloseFilteer(); };
    auto view = CreateFilterView(engine_, family_.ctlClass, std::move(page));
    homeScene_.FilterView = view;
    homeScene_.GetLayer().addChild(view->m_Layer);

    frame_shaixuan = homeScene_.createScriptFrame(FRAME_DIANSHIJU_SHAIXUAN);
    TVMainFrame& main = homeScene_.GetMainFrame();
    main.AddFrame(frame_shaixuan);
    main.SetSelectFrame(FRAME_DIANSHIJU_SHAIXUAN);
    if (auto focused = main.GetSelFrame()) focused->SetSelectCtl(1);
    // Only now: the focus change above made the home scene leave widget mode.
    std::weak_ptr<FilterView> weak = view;
    homeScene_.ScriptKeyPad = true;
    homeScene_.ScriptKeyPadResponse = [weak](int keyType) {
        if (auto v = weak.lock()) v->OnArrow(keyType);
    };
}

// Undoes OpenFilter; a second call finds no view and does nothing. The layer is detached while the
// pointer to the view is still held, and the focus returns to menu entry 1, the one that opened
// the overlay.
void HomeScene_Channel::CloseFilteer() {
    if (!homeScene_.FilterView) return;
    homeScene_.FilterView->m_Layer->removeFromParent();
    homeScene_.FilterView = nullptr;
    homeScene_.GetMainFrame().RemoveFrame(FRAME_DIANSHIJU_SHAIXUAN);
    frame_shaixuan = nullptr;
    // The menu's focus event ends the widget mode.
    homeScene_.setFocus(family_.menuFrameId, 1);
}

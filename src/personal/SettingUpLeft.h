#pragma once

#include "engine/Forward.h"
#include "personal/Explain.h"
#include "personal/SettingUpRight.h"

class PageHost;
class Request;
namespace platform {
class UserDefault;
}

// The settings page's list on the left (视频设置, 内容设置, 关于我们) and what it shows on
// the right: the option panel of the highlighted item, or the about picture. It takes the
// keys while the settings frame has the focus, and hands them to the panel after a right.
class SettingUpLeft {
public:
    static constexpr int kItemCount = 3;
    // Vertical distance the highlight moves from one item to the next.
    static constexpr float kItemStep = 87.5f;

    SettingUpLeft(engine::Engine& engine, Request& request, platform::UserDefault& userDefault, PageHost& host)
        : engine_(engine), request_(request), host_(host), m_Right(engine, userDefault, host, *this), m_Explain(engine) {}

    // Builds the list with option panel 1 and the hidden about picture; returns the layer.
    engine::LayerPtr create();
    void OnArrowBegin();
    void OnArrow(int keyType);

    int BtnLocation = 1;
    // 0 while the list has the keys, 1 or 2 while that option panel has them.
    int keyPadProID = 0;

    engine::LayerPtr m_pLayer;
    engine::SpritePtr m_pBtnBG;
    engine::LayerPtr m_pExplain;

private:
    void showRightSide();
    void placeHighlight();

    engine::Engine& engine_;
    Request& request_;
    PageHost& host_;

public:
    SettingUpRight m_Right;
    Explain m_Explain;
};

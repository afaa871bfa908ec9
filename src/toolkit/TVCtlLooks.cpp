// How each control type draws itself, and how it shows focus and choice. Every change of
// look is immediate; nothing here animates.
#include <algorithm>
#include <cstddef>

#include "engine/Engine.h"
#include "shell/Definitions.h"
#include "toolkit/CtlDepth.h"
#include "toolkit/TVCtlBase.h"

namespace {

constexpr engine::Color3B kMenuChosen{93, 223, 255};
constexpr engine::Color3B kFilterChosen{0, 174, 255};
constexpr engine::Color3B kGradeRed{255, 0, 0};
// Applied to the whole layer, so the pictures and texts grow together: a tile of 200 by 300 shows
// at 210 by 315 while it has the focus.
constexpr float kFocusGrowth = 1.05f;

// Scales a part to exactly w x h from its own size. A picture that could not be had has
// no size and stays unscaled rather than being divided by zero.
void scaleTo(engine::Node& part, float w, float h) {
    // Width and height are scaled apart, so the proportions are not kept: a 100 by 200 picture
    // asked to be 300 by 200 gets the scales 3 and 1.
    engine::Size s = part.contentSize();
    part.setScale(s.width > 0 ? w / s.width : 1.0f, s.height > 0 ? h / s.height : 1.0f);
}

// A nine-slice picture is sized instead: its frame keeps its width whatever the size.
void stretchTo(engine::Node& part, float w, float h) {
    if (auto* nine = dynamic_cast<engine::NineSliceSprite*>(&part)) {
        // An earlier scale would multiply the preferred size, so it goes back to 1 first.
        nine->setScale(1, 1);
        nine->setPreferredSize({w, h});
        return;
    }
    scaleTo(part, w, h);
}

// Which parts exist depends on the type and on the setters called so far, so an empty slot is
// passed over here and in placeAt.
void fillTile(const std::shared_ptr<engine::Node>& part, engine::Size tile) {
    if (!part) return;
    part->setAnchorPoint({0, 0});
    part->setPosition({0, 0});
    scaleTo(*part, tile.width, tile.height);
}

void placeAt(const std::shared_ptr<engine::Node>& part, engine::Vec2 anchor, engine::Vec2 pos) {
    if (!part) return;
    part->setAnchorPoint(anchor);
    part->setPosition(pos);
}

constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr engine::Vec2 kBottomCentre{0.5f, 0};
constexpr engine::Vec2 kBottomLeft{0, 0};
constexpr engine::Vec2 kBottomRight{1, 0};
constexpr engine::Vec2 kTopRight{1, 1};

bool isPosterFocusType(int type) {
    return type == enCtlType_Normal || type == enCtlType_Film || type == enCtlType_TV || type == enCtlType_Info ||
           type == enCtlType_TuiJian;
}

} // namespace

// The visible flag is set even while the tile is not resident. SetResident later reads the pixels
// of just the parts marked visible, so a part switched on in the meantime is not lost.
void TVCtlBase::ShowPart(const std::shared_ptr<engine::Node>& part, bool on) {
    if (!part) return;
    part->setVisible(on);
    // Hidden parts of a tile near its frame's area keep no pixels until they show.
    if (on && m_bResident) part->setSubtreeResident(true);
}

// Set the type before the name and the picture path: SetCtlName takes its text size from it, and
// SetCtlImagePath decides from it whether the path is a file or a button's base name.
void TVCtlBase::SetCtlType(int type) {
    m_nCtlType = type;
    CreatePartsForType();
}

void TVCtlBase::CreatePartsForType() {
    if (isPosterFocusType(m_nCtlType)) {
        // Film and TV tiles need no hiding here, because LayoutPosterTile hides every one of these
        // parts and then shows the focus frame only if the tile has the focus.
        ReplaceSlot(m_pImgSelect, MakeSprite("Common/ImgSelect_Film.png"), ctldepth::kSelect);
        ReplaceSlot(m_pBottomBG, MakeNineSlice("Common/ImgSelect_Film.png"), ctldepth::kBottom);
        // Normal, Info and TuiJian tiles never lay these out nor show focus: left visible, the
        // focus frame would sit for good, unscaled, across the tile's corner.
        if (m_nCtlType != enCtlType_Film && m_nCtlType != enCtlType_TV) {
            ShowPart(m_pImgSelect, false);
            ShowPart(m_pBottomBG, false);
        }
    } else if (m_nCtlType == enCtlType_Free) {
        // Only the 5 points past each edge show, so the frame must keep its width on tiles of
        // every size: a plainly scaled picture thins it to a hairline on the wide ones.
        ReplaceSlot(m_pImgSelect, MakeNineSlice("Common/ImgSelect_Free.png"), ctldepth::kSelect);
        ReplaceSlot(m_pBottomBG, MakeNineSlice("Common/BottomBG.png"), ctldepth::kBottom);
    } else if (m_nCtlType == enCtlType_Title) {
        ReplaceSlot(m_pImgSelect, MakeSprite("Common/MainTitle_Item_Sel.png"), ctldepth::kSelect);
        ReplaceSlot(m_pImgCheck, MakeSprite("Common/MainTitle_Item_Sel.png"), ctldepth::kTitleCheck);
    } else if (m_nCtlType == enCtlType_Menu) {
        ReplaceSlot(m_pImgCheck, MakeSprite("Common/SettingBtnBG.png"), ctldepth::kMenuCheck);
    } else if (m_nCtlType == enCtlType_Filter) {
        // A filter's focus highlight lives in the m_pBottomBG slot, not in m_pImgSelect;
        // UpdateCtlForFilter and SetSelectForFilter both rely on that.
        ReplaceSlot(m_pBottomBG, MakeNineSlice("Common/ImgSelect_Filter.png"), ctldepth::kSelect);
    }
}

void TVCtlBase::SetCtlKind(int kind) {
    m_nCtlKind = kind;
    // Cleared before the kind is looked at, so a kind without a badge also removes the earlier
    // one. A new badge gets its place at the next UpdateCtl.
    ClearSlot(m_pImgKind);
    if (kind == enCtlKind_ZuanTi)
        ReplaceSlot(m_pImgKind, MakeSprite("Common/Img_Kind_1.png"), ctldepth::kKind);
    else if (kind == enCtlKind_New)
        ReplaceSlot(m_pImgKind, MakeSprite("Common/Img_Kind_2.png"), ctldepth::kKind);
}

void TVCtlBase::SetCtlName(const std::string& text) {
    m_szName = text;
    // The label is built anew on each call and has no place in the tile until UpdateCtl runs
    // again. The same holds for the title, remark and grade.
    ReplaceSlot(m_pName, MakeLabel(text, m_nCtlType == enCtlType_Filter ? 35.0f : 30.0f), ctldepth::kName);
}

void TVCtlBase::SetCtlTitle(const std::string& text) {
    m_szTitle = text;
    ReplaceSlot(m_pTitle, MakeLabel(text, 30), ctldepth::kTitle);
}

void TVCtlBase::SetCtlRemark(const std::string& text) {
    m_szRemark = text;
    ReplaceSlot(m_pRemark, MakeLabel(text, 30), ctldepth::kRemark);
}

void TVCtlBase::SetCtlGrade(const std::string& text) {
    m_szGrade = text;
    ReplaceSlot(m_pGrade, MakeLabel(text, 30), ctldepth::kGrade);
    // The backing is made once and kept for later grade texts. Its scale is set only here, since
    // the layouts move it without resizing it.
    if (!m_pImgGrade) {
        auto back = MakeSprite("Common/BottomBG.png");
        back->setScale(0.7f, 0.3f);
        ReplaceSlot(m_pImgGrade, back, ctldepth::kGradeBack);
    }
}

void TVCtlBase::HideAllCtl() {
    // The layouts that draw something start with this call and then switch on what they need, so a
    // part that a layout does not mention stays hidden. The test picture is not in the list and
    // survives a new layout.
    for (const auto& part : {m_pImgBack, m_pBottomBG, m_pImgKind, m_pImgGrade, m_pImgSelect, m_pImgCheck, m_pImgLogo})
        ShowPart(part, false);
    for (const auto& label : {m_pName, m_pTitle, m_pRemark, m_pGrade}) ShowPart(label, false);
}

void TVCtlBase::ShowTest() {
    auto test = MakeSprite("Common/TestImg.png");
    // Uses the size known at this moment; a later change of size does not reach the test picture
    // until ShowTest is called again.
    fillTile(test, m_CtlSize);
    ReplaceSlot(m_pTestImg, test, ctldepth::kTest);
}

// The setters store values and swap parts but do not arrange them, so call this after a change of
// size, text or picture. Normal, Info and TuiJian tiles have empty layouts, and an unknown type is
// ignored.
void TVCtlBase::UpdateCtl() {
    switch (m_nCtlType) {
    case enCtlType_Img: UpdateCtlForImg(); break;
    case enCtlType_Tex: UpdateCtlForTex(); break;
    case enCtlType_Normal: UpdateCtlForNormal(); break;
    case enCtlType_Free: UpdateCtlForFree(); break;
    case enCtlType_Film: UpdateCtlForFilm(); break;
    case enCtlType_TV: UpdateCtlForTV(); break;
    case enCtlType_Info: UpdateCtlForInfo(); break;
    case enCtlType_TuiJian: UpdateCtlForTuiJian(); break;
    case enCtlType_Title: UpdateCtlForTitle(); break;
    case enCtlType_FilmBtn: UpdateCtlForFilmBtn(); break;
    case enCtlType_Menu: UpdateCtlForMenu(); break;
    case enCtlType_Filter: UpdateCtlForFilter(); break;
    default: break;
    }
}

void TVCtlBase::UpdateCtlForImg() {
    HideAllCtl();
    fillTile(m_pImgBack, m_CtlSize);
    ShowPart(m_pImgBack, true);
}

void TVCtlBase::UpdateCtlForTex() { HideAllCtl(); }

void TVCtlBase::UpdateCtlForFree() {
    HideAllCtl();
    const float w = m_CtlSize.width, h = m_CtlSize.height;
    // Without a picture of its own the tile gets a placeholder in two parts: the empty poster
    // stretched over the whole tile and the logo kept square in the middle. At 400 by 200 the logo
    // is 200 by 200, centred on (200, 100).
    if (!m_bIsImgBack) {
        ClearSlot(m_pImgLogo);
        ReplaceSlot(m_pImgBack, MakeSprite("Common/ImgReady.png"), ctldepth::kBack);
        fillTile(m_pImgBack, m_CtlSize);
        ShowPart(m_pImgBack, true);
        const float side = std::min(w, h);
        auto logo = MakeSprite("Common/ImgReadyLogo.png");
        scaleTo(*logo, side, side);
        placeAt(logo, kCentre, {0.5f * w, 0.5f * h});
        ReplaceSlot(m_pImgLogo, logo, ctldepth::kBack);
    } else {
        ClearSlot(m_pImgLogo);
        fillTile(m_pImgBack, m_CtlSize);
        ShowPart(m_pImgBack, true);
    }
    // Anchored by its own top right corner, so the badge lines up with the tile's corner whatever
    // the size of its picture.
    placeAt(m_pImgKind, kTopRight, {w, h});
    ShowPart(m_pImgKind, true);
    if (m_pImgSelect) {
        // Ten points more in each direction, centred on the tile, put 5 points past every edge: a
        // 200 by 300 tile gets a 210 by 310 frame that starts at (-5, -5).
        stretchTo(*m_pImgSelect, w + 10, h + 10);
        placeAt(m_pImgSelect, kCentre, {0.5f * w, 0.5f * h});
        // Read from the stored state, so a new layout, for example when a picture arrives, does
        // not drop the focus frame.
        ShowPart(m_pImgSelect, m_bIsSelect);
    }
}

void TVCtlBase::LayoutPosterTile(bool tv) {
    HideAllCtl();
    const float w = m_CtlSize.width, h = m_CtlSize.height;
    if (m_pImgBack) {
        // On a 200 by 300 tile the picture becomes 180 by 225 around (100, 171), so it spans 58.5
        // to 283.5 in height and leaves the strip below it for the texts.
        scaleTo(*m_pImgBack, 0.9f * w, 0.75f * h);
        placeAt(m_pImgBack, kCentre, {0.5f * w, 0.57f * h});
        ShowPart(m_pImgBack, true);
    }
    placeAt(m_pName, kBottomCentre, {0.5f * w, 0.05f * h});
    // A TV tile with the focus shows its title and remark in place of the name; a Film tile keeps
    // its name either way. SetSelectForTV makes the same swap without a new layout.
    ShowPart(m_pName, !tv || !m_bIsSelect);
    if (m_pGrade) {
        placeAt(m_pGrade, kBottomRight, {0.9f * w, 0.2f * h});
        ShowPart(m_pGrade, true);
        // Ends a little further right than the text, so the backing reaches past it: 188 against
        // 180 on a tile 200 wide.
        placeAt(m_pImgGrade, kBottomRight, {0.94f * w, 0.2f * h});
        ShowPart(m_pImgGrade, true);
    }
    if (tv) {
        // The title sits above the remark: their bottoms are at 28.5 and 6 on a tile 300 high.
        placeAt(m_pTitle, kBottomCentre, {0.5f * w, 0.095f * h});
        ShowPart(m_pTitle, m_bIsSelect);
        placeAt(m_pRemark, kBottomCentre, {0.5f * w, 0.02f * h});
        ShowPart(m_pRemark, m_bIsSelect);
        // The height matches the top edge of the picture, as 0.57 plus half of 0.75 is 0.945. A
        // Film tile's badge goes to the corner of the tile itself.
        placeAt(m_pImgKind, kTopRight, {0.955f * w, 0.945f * h});
    } else {
        placeAt(m_pImgKind, kTopRight, {w, h});
    }
    ShowPart(m_pImgKind, true);
    fillTile(m_pImgSelect, m_CtlSize);
    ShowPart(m_pImgSelect, m_bIsSelect);
}

void TVCtlBase::UpdateCtlForFilm() { LayoutPosterTile(false); }

void TVCtlBase::UpdateCtlForTV() { LayoutPosterTile(true); }

void TVCtlBase::UpdateCtlForTitle() {
    HideAllCtl();
    fillTile(m_pImgBack, m_CtlSize);
    ShowPart(m_pImgBack, true);
    fillTile(m_pImgCheck, m_CtlSize);
    ShowPart(m_pImgCheck, m_bIsCheck);
}

void TVCtlBase::UpdateCtlForFilmBtn() {
    HideAllCtl();
    fillTile(m_pImgBack, m_CtlSize);
    // The plain picture gives way to the lit one when the button is chosen, so the two are not
    // drawn over each other.
    ShowPart(m_pImgBack, !m_bIsCheck);
    placeAt(m_pTitle, kBottomLeft, {0, 0});
    ShowPart(m_pTitle, true);
    if (m_pGrade) {
        placeAt(m_pGrade, kBottomLeft, {0, 0});
        // SetCtlGrade makes a new label without this colour, so each layout sets it again.
        m_pGrade->setColor(kGradeRed);
        ShowPart(m_pGrade, true);
    }
    fillTile(m_pImgSelect, m_CtlSize);
    ShowPart(m_pImgSelect, m_bIsSelect);
    fillTile(m_pImgCheck, m_CtlSize);
    ShowPart(m_pImgCheck, m_bIsCheck);
}

void TVCtlBase::UpdateCtlForMenu() {
    HideAllCtl();
    const float w = m_CtlSize.width, h = m_CtlSize.height;
    placeAt(m_pName, kCentre, {0.5f * w, 0.5f * h});
    ShowPart(m_pName, true);
    if (m_pImgCheck) {
        scaleTo(*m_pImgCheck, w, h);
        placeAt(m_pImgCheck, kCentre, {0.5f * w, 0.5f * h});
        ShowPart(m_pImgCheck, m_bIsCheck);
    }
}

void TVCtlBase::UpdateCtlForFilter() {
    HideAllCtl();
    const float w = m_CtlSize.width, h = m_CtlSize.height;
    // One highlight step per character of Chinese text (three bytes each in UTF-8).
    const std::size_t steps = (m_szName.size() + 2) / 3;
    if (m_pBottomBG) {
        m_pBottomBG->setScale(1);
        // The width follows the text and not the tile, so a long name can make the highlight wider
        // than the tile.
        m_pBottomBG->setContentSize({50.0f * static_cast<float>(steps), h});
        placeAt(m_pBottomBG, kCentre, {0.5f * w, 0.5f * h});
        ShowPart(m_pBottomBG, m_bIsSelect);
    }
    placeAt(m_pName, kCentre, {0.5f * w, 0.5f * h});
    ShowPart(m_pName, true);
}

// --- focus looks ---

void TVCtlBase::SetSelect(bool flag) {
    // Types without a case do not react to the focus at all, and GetSelect keeps its earlier value
    // for them.
    switch (m_nCtlType) {
    case enCtlType_Free: SetSelectForFree(flag); break;
    case enCtlType_Film: SetSelectForFilm(flag); break;
    case enCtlType_TV: SetSelectForTV(flag); break;
    case enCtlType_Filter: SetSelectForFilter(flag); break;
    case enCtlType_Menu: SetSelectForMenu(flag); break;
    case enCtlType_Title: SetSelectForTitle(flag); break;
    case enCtlType_FilmBtn: SetSelectForFilmBtn(flag); break;
    default: break;
    }
}

void TVCtlBase::SetSelectForFree(bool flag) {
    if (flag == m_bIsSelect) return;
    // Grows about the bottom-left corner, over its neighbours in the frame.
    m_Layer->setScale(flag ? kFocusGrowth : 1.0f);
    // Raised above siblings at order 0, so that they do not cover the enlarged edges.
    m_Layer->setLocalZOrder(flag ? 1 : 0);
    ShowPart(m_pImgSelect, flag);
    m_bIsSelect = flag;
}

void TVCtlBase::SetSelectForFilm(bool flag) { SetSelectForFree(flag); }

void TVCtlBase::SetSelectForTV(bool flag) {
    // Compared before the call below, because SetSelectForFree already stores the new state.
    if (flag == m_bIsSelect) return;
    SetSelectForFree(flag);
    ShowPart(m_pName, !flag);
    ShowPart(m_pTitle, flag);
    ShowPart(m_pRemark, flag);
}

void TVCtlBase::SetSelectForFilter(bool flag) {
    if (flag == m_bIsSelect) return;
    ShowPart(m_pBottomBG, flag);
    m_bIsSelect = flag;
}

void TVCtlBase::SetSelectForMenu(bool flag) {
    if (flag == m_bIsSelect) return;
    ShowPart(m_pImgCheck, flag);
    m_bIsSelect = flag;
}

void TVCtlBase::SetSelectForTitle(bool flag) {
    // This check matters more here than elsewhere: the position is moved relative to where it is,
    // so a repeated call would shift the tile again.
    if (flag == m_bIsSelect) return;
    if (flag) {
        const float w = m_CtlSize.width, h = m_CtlSize.height;
        // A tile without a size has nothing to grow.
        const float sx = w > 0 ? (w + FixationLength) / w : 1.0f;
        const float sy = h > 0 ? (h + FixationLength) / h : 1.0f;
        m_Layer->setScale(sx, sy);
        m_Layer->setPosition(m_Layer->position() - engine::Vec2{sx, sy});
        m_Layer->setLocalZOrder(1);
    } else {
        m_Layer->setScale(1);
        // Goes back to the stored place instead of undoing the shift, so m_CtlPos must hold the
        // layer's place in its frame before the focus leaves.
        m_Layer->setPosition(m_CtlPos);
        m_Layer->setLocalZOrder(0);
    }
    m_bIsSelect = flag;
}

void TVCtlBase::SetSelectForFilmBtn(bool flag) {
    if (flag == m_bIsSelect) return;
    ShowPart(m_pImgBack, !flag);
    ShowPart(m_pImgSelect, flag);
    m_bIsSelect = flag;
}

// --- chosen looks ---

void TVCtlBase::SetCheck(bool flag) {
    // Being chosen is kept apart from having the focus, so a tile can be both. Types without a
    // case ignore the call.
    switch (m_nCtlType) {
    case enCtlType_Title: SetCheckForTitle(flag); break;
    case enCtlType_FilmBtn: SetCheckForFilmBtn(flag); break;
    case enCtlType_Menu: SetCheckForMenu(flag); break;
    case enCtlType_Filter: SetCheckForFilter(flag); break;
    default: break;
    }
}

void TVCtlBase::SetCheckForTitle(bool flag) {
    if (flag == m_bIsCheck) return;
    ShowPart(m_pImgCheck, flag);
    m_bIsCheck = flag;
}

void TVCtlBase::SetCheckForFilmBtn(bool flag) {
    if (flag == m_bIsCheck) return;
    ShowPart(m_pImgBack, !flag);
    ShowPart(m_pImgCheck, flag);
    m_bIsCheck = flag;
}

void TVCtlBase::SetCheckForMenu(bool flag) {
    if (flag == m_bIsCheck) return;
    // Colours the label in place, so white has to be put back when the choice goes away.
    if (m_pName) m_pName->setColor(flag ? kMenuChosen : engine::kWhite);
    m_bIsCheck = flag;
}

void TVCtlBase::SetCheckForFilter(bool flag) {
    if (flag == m_bIsCheck) return;
    // Works as in a menu but with its own colour; the highlight behind the name belongs to the
    // focus and is left alone.
    if (m_pName) m_pName->setColor(flag ? kFilterChosen : engine::kWhite);
    m_bIsCheck = flag;
}

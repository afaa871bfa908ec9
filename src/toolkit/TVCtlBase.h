#pragma once

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "toolkit/GridSpan.h"

namespace engine {
class Engine;
}

// One tile of the focus grid: its data (id, type, class, badge kind, place, texts, picture)
// and its looks. The data lives in TVCtlBase.cpp; how each type draws itself and shows
// focus and choice lives in TVCtlLooks.cpp.
class TVCtlBase : public std::enable_shared_from_this<TVCtlBase> {
public:
    explicit TVCtlBase(engine::Engine& engine);
    TVCtlBase(const TVCtlBase&) = delete;
    TVCtlBase& operator=(const TVCtlBase&) = delete;

    void SetCtlID(int id) { m_nCtlID = id; }
    int GetCtlID() const { return m_nCtlID; }
    void SetCtlType(int type);
    int GetCtlType() const { return m_nCtlType; }
    void SetCtlKind(int kind);
    int GetCtlKind() const { return m_nCtlKind; }
    void SetCtlClass(int ctlClass) { m_nCtlClass = ctlClass; }
    int GetCtlClass() const { return m_nCtlClass; }

    void SetCtlPos(engine::Vec2 pos) { m_CtlPos = pos; }
    engine::Vec2 GetCtlPos() const { return m_CtlPos; }
    void SetCtlSize(engine::Size size) { m_CtlSize = size; }
    engine::Size GetCtlSize() const { return m_CtlSize; }

    void SetCtlName(const std::string& text);
    const std::string& GetCtlName() const { return m_szName; }
    void SetCtlTitle(const std::string& text);
    const std::string& GetCtlTitle() const { return m_szTitle; }
    void SetCtlRemark(const std::string& text);
    const std::string& GetCtlRemark() const { return m_szRemark; }
    void SetCtlGrade(const std::string& text);
    const std::string& GetGrade() const { return m_szGrade; }

    void SetCtlImagePath(const std::string& path);
    // Called when a picture downloaded for this tile arrives; true whether or not it loaded.
    bool SetPicture(const std::string& path);

    struct IndexInfo {
        int CroIndex = 0, VerIndex = 0, CroSpace = 0, VerSpace = 0;
        bool operator==(const IndexInfo&) const = default;
    };
    void SetIndexInfo(int croIndex, int verIndex, int croSpace, int verSpace);
    IndexInfo GetIndexInfo() const { return {m_nCroIndex, m_nVerIndex, m_nCroSpace, m_nVerSpace}; }
    int GetMinCroIndex() const { return m_nCroIndex; }
    int GetMaxCroIndex() const { return GridSpanEnd(m_nCroIndex, m_nCroSpace); }
    int GetMinVerIndex() const { return m_nVerIndex; }
    int GetMaxVerIndex() const { return GridSpanEnd(m_nVerIndex, m_nVerSpace); }
    bool IncludeIndex(int row, int column) const;

    void SetSelect(bool flag);
    bool GetSelect() const { return m_bIsSelect; }
    void SetCheck(bool flag);
    bool GetCheck() const { return m_bIsCheck; }

    void UpdateCtl();
    void HideAllCtl();
    void ShowTest();

    // A tile far outside its frame's area lets go of the pixels of its pictures and texts,
    // and takes them again before it can be seen; nothing else about it changes.
    void SetResident(bool resident);
    bool IsResident() const { return m_bResident; }

    bool IsImgBack() const { return m_bIsImgBack; }
    const engine::LayerPtr& GetLayer() const { return m_Layer; }

    // The parts, for inspection (the UI dump and tests read the scene graph through these).
    const engine::SpritePtr& GetImgBack() const { return m_pImgBack; }
    const engine::SpritePtr& GetImgLogo() const { return m_pImgLogo; }
    const engine::SpritePtr& GetBottomBG() const { return m_pBottomBG; }
    const engine::SpritePtr& GetImgKind() const { return m_pImgKind; }
    const engine::SpritePtr& GetImgSelect() const { return m_pImgSelect; }
    const engine::SpritePtr& GetImgCheck() const { return m_pImgCheck; }
    const engine::SpritePtr& GetImgGrade() const { return m_pImgGrade; }
    const engine::LabelPtr& GetNameLabel() const { return m_pName; }
    const engine::LabelPtr& GetTitleLabel() const { return m_pTitle; }
    const engine::LabelPtr& GetRemarkLabel() const { return m_pRemark; }
    const engine::LabelPtr& GetGradeLabel() const { return m_pGrade; }

private:
    // The looks, one operation per type (TVCtlLooks.cpp).
    void CreatePartsForType();
    void UpdateCtlForImg();
    void UpdateCtlForTex();
    void UpdateCtlForNormal() {}
    void UpdateCtlForFree();
    void UpdateCtlForFilm();
    void UpdateCtlForTV();
    void UpdateCtlForInfo() {}
    void UpdateCtlForTuiJian() {}
    void UpdateCtlForTitle();
    void UpdateCtlForFilmBtn();
    void UpdateCtlForMenu();
    void UpdateCtlForFilter();
    void LayoutPosterTile(bool tv);
    void SetSelectForFree(bool flag);
    void SetSelectForFilm(bool flag);
    void SetSelectForTV(bool flag);
    void SetSelectForFilter(bool flag);
    void SetSelectForMenu(bool flag);
    void SetSelectForTitle(bool flag);
    void SetSelectForFilmBtn(bool flag);
    void SetCheckForTitle(bool flag);
    void SetCheckForFilmBtn(bool flag);
    void SetCheckForMenu(bool flag);
    void SetCheckForFilter(bool flag);
    void ShowPart(const std::shared_ptr<engine::Node>& part, bool on);

    engine::SpritePtr MakeSprite(const std::string& path) const;
    engine::SpritePtr MakeNineSlice(const std::string& path) const;
    // Puts `fresh` in place of what `slot` held, at the given depth in the control's layer.
    template <class Item>
    void ReplaceSlot(std::shared_ptr<Item>& slot, std::shared_ptr<Item> fresh, int depth);
    template <class Item>
    void ClearSlot(std::shared_ptr<Item>& slot);
    engine::LabelPtr MakeLabel(const std::string& text, float size) const;

    engine::Engine& m_engine;

    engine::LayerPtr m_Layer;
    int m_nCtlID = 0;
    int m_nCtlType = 0;
    int m_nCtlKind = 0;
    int m_nCtlClass = 0;
    int m_nCroIndex = 0;
    int m_nVerIndex = 0;
    int m_nCroSpace = 0;
    int m_nVerSpace = 0;
    engine::Vec2 m_CtlPos;
    engine::Size m_CtlSize;
    std::string m_szName;
    std::string m_szTitle;
    std::string m_szRemark;
    std::string m_szGrade;
    engine::SpritePtr m_pImgGrade;
    engine::SpritePtr m_pImgBack;
    bool m_bIsImgBack = false;
    engine::SpritePtr m_pImgLogo;
    engine::SpritePtr m_pBottomBG;
    engine::SpritePtr m_pImgKind;
    engine::SpritePtr m_pImgSelect;
    engine::SpritePtr m_pImgCheck;
    engine::LabelPtr m_pName;
    engine::LabelPtr m_pTitle;
    engine::LabelPtr m_pRemark;
    engine::LabelPtr m_pGrade;
    bool m_bIsSelect = false;
    bool m_bIsCheck = false;
    bool m_bResident = true;
    // A picture was given while not resident: its size, and so the layout, is known
    // only once it is read.
    bool m_bLayoutPending = false;
    engine::SpritePtr m_pTestImg;
};

using TVCtlBasePtr = std::shared_ptr<TVCtlBase>;

TVCtlBasePtr CreateTVCtlBase(engine::Engine& engine);

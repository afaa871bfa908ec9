#include "toolkit/TVCtlBase.h"

#include "engine/Engine.h"
#include "shell/Definitions.h"
#include "toolkit/CtlDepth.h"

TVCtlBasePtr CreateTVCtlBase(engine::Engine& engine) { return std::make_shared<TVCtlBase>(engine); }

TVCtlBase::TVCtlBase(engine::Engine& engine) : m_engine(engine), m_Layer(engine::Layer::create()) {
    m_Layer->setAnchorPoint({0, 0});
    m_Layer->setPosition({0, 0});

    // The placeholder: the logo with the empty poster stretched behind it to the logo's size.
    m_pImgBack = MakeSprite("Common/ImgReadyLogo.png");
    auto behind = MakeSprite("Common/ImgReady.png");
    behind->setAnchorPoint({0, 0});
    behind->setPosition({0, 0});
    engine::Size logo = m_pImgBack->contentSize();
    engine::Size back = behind->contentSize();
    if (back.width > 0 && back.height > 0) behind->setScale(logo.width / back.width, logo.height / back.height);
    m_pImgBack->addChild(behind, -1);
    m_Layer->addChild(m_pImgBack, ctldepth::kBack);
}

engine::SpritePtr TVCtlBase::MakeSprite(const std::string& path) const {
    return engine::Sprite::create(m_engine.textures, path);
}

engine::SpritePtr TVCtlBase::MakeNineSlice(const std::string& path) const {
    return engine::NineSliceSprite::create(m_engine.textures, path);
}

engine::LabelPtr TVCtlBase::MakeLabel(const std::string& text, float size) const {
    return engine::Label::create(m_engine.textures, text, "TrebuchetMS", size);
}

template <class Item>
void TVCtlBase::ClearSlot(std::shared_ptr<Item>& slot) {
    if (slot) m_Layer->removeChild(slot.get());
    slot.reset();
}

template <class Item>
void TVCtlBase::ReplaceSlot(std::shared_ptr<Item>& slot, std::shared_ptr<Item> fresh, int depth) {
    ClearSlot(slot);
    slot = std::move(fresh);
    if (!slot) return;
    m_Layer->addChild(slot, depth);
    if (!m_bResident) slot->setSubtreeResident(false);
}

template void TVCtlBase::ReplaceSlot(engine::SpritePtr&, engine::SpritePtr, int);
template void TVCtlBase::ReplaceSlot(engine::LabelPtr&, engine::LabelPtr, int);
template void TVCtlBase::ClearSlot(engine::SpritePtr&);
template void TVCtlBase::ClearSlot(engine::LabelPtr&);

void TVCtlBase::SetCtlImagePath(const std::string& path) {
    if (m_nCtlType == enCtlType_FilmBtn) {
        // A button's path is a base name: the plain state ends in _2, the lit states in _1.
        ReplaceSlot(m_pImgBack, MakeSprite(path + "_2.png"), ctldepth::kBack);
        ReplaceSlot(m_pImgCheck, MakeSprite(path + "_1.png"), ctldepth::kBack);
        ReplaceSlot(m_pImgSelect, MakeSprite(path + "_1.png"), ctldepth::kBack);
        m_bIsImgBack = true;
        return;
    }
    if (!m_bResident) {
        // Read when the tile comes near its frame's area; a file that is not there leaves
        // the tile as it was.
        if (m_engine.files.fullPathForFilename(path).empty()) return;
        ReplaceSlot(m_pImgBack, engine::Sprite::createNotResident(m_engine.textures, path), ctldepth::kBack);
        m_bIsImgBack = true;
        m_bLayoutPending = true;
        return;
    }
    // A picture that cannot be had leaves the tile as it was (placeholder or earlier poster).
    if (!m_engine.textures.get(path)) return;
    ReplaceSlot(m_pImgBack, MakeSprite(path), ctldepth::kBack);
    m_bIsImgBack = true;
}

void TVCtlBase::SetResident(bool resident) {
    if (resident == m_bResident) return;
    m_bResident = resident;
    if (!resident) {
        m_Layer->setSubtreeResident(false);
        return;
    }
    // Only what shows: a part that is hidden (a title shown only with the focus) reads its
    // pixels when it is shown.
    for (const auto& part : m_Layer->children())
        if (part->isVisible()) part->setSubtreeResident(true);
    if (!m_bLayoutPending) return;
    m_bLayoutPending = false;
    UpdateCtl();
}

bool TVCtlBase::SetPicture(const std::string& path) {
    SetCtlImagePath(path);
    UpdateCtl();
    return true;
}

void TVCtlBase::SetIndexInfo(int croIndex, int verIndex, int croSpace, int verSpace) {
    m_nCroIndex = croIndex;
    m_nVerIndex = verIndex;
    m_nCroSpace = croSpace;
    m_nVerSpace = verSpace;
}

bool TVCtlBase::IncludeIndex(int row, int column) const {
    return GetMinCroIndex() <= row && row <= GetMaxCroIndex() && GetMinVerIndex() <= column &&
           column <= GetMaxVerIndex();
}

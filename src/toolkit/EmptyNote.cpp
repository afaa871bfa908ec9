#include "toolkit/EmptyNote.h"

#include "engine/Engine.h"
#include "engine/Label.h"
#include "toolkit/TVFrame.h"

EmptyNote::EmptyNote(engine::Engine& engine, TVFrame& frame, const std::string& text)
    : frame_(frame.weak_from_this()), label_(engine::Label::create(engine.textures, text, "TrebuchetMS", kTextSize)) {
    const engine::Vec2 at = frame.GetCtlPos();
    const engine::Size size = frame.GetCtlSize();
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setPosition(at.x + size.width / 2, at.y + size.height / 2);
    label_->setVisible(false);
    // On the frame's layer but outside its clipped content: the tiles' scrolling does not
    // move it.
    frame.GetLayer()->addChild(label_);
}

void EmptyNote::Update() {
    auto frame = frame_.lock();
    if (label_) label_->setVisible(frame && frame->GetCtlCount() == 0);
}

void EmptyNote::Hide() {
    if (label_) label_->setVisible(false);
}

bool EmptyNote::IsShown() const { return label_ && label_->isVisible(); }

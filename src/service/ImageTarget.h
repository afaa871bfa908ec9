#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"

// Anything that can show a downloaded picture by its file path. The toolkit's tile has
// this operation; a class of any layer may implement the interface, or simply offer a
// SetPicture of its own (DownloadTarget accepts both).
class ImageTarget {
public:
    virtual ~ImageTarget() = default;
    virtual bool SetPicture(const std::string& path) = 0;
};

template <typename T>
concept HasSetPicture = requires(T& target, const std::string& path) { target.SetPicture(path); };

// Where a downloaded picture goes: a control (through its SetPicture) or a plain picture
// (a sprite whose placeholder logo is hidden and whose picture is replaced). The receiver
// is held weakly: one that has gone by the time the picture arrives is skipped.
class DownloadTarget {
public:
    DownloadTarget() = default;

    // A plain picture.
    template <typename S>
        requires std::derived_from<S, engine::Sprite>
    DownloadTarget(const std::shared_ptr<S>& sprite)
        : picture_(std::static_pointer_cast<engine::Sprite>(sprite)), hasPicture_(sprite != nullptr) {}

    // A control.
    template <typename C>
        requires(!std::derived_from<C, engine::Sprite> && HasSetPicture<C>)
    DownloadTarget(const std::shared_ptr<C>& control) {
        if (!control) return;
        std::weak_ptr<C> weak = control;
        alive_ = [weak] { return !weak.expired(); };
        setPicture_ = [weak](const std::string& path) {
            auto target = weak.lock();
            if (!target) return false;
            target->SetPicture(path);
            return true;
        };
    }

    bool empty() const { return !isControl() && !isPicture(); }
    bool isControl() const { return static_cast<bool>(setPicture_); }
    bool isPicture() const { return hasPicture_; }
    // False once the receiver has gone.
    bool alive() const { return isControl() ? alive_() : !picture_.expired(); }

    // Hands the path to the control; false when there is no control or it has gone.
    bool deliverToControl(const std::string& path) const { return isControl() && setPicture_(path); }
    std::shared_ptr<engine::Sprite> picture() const { return picture_.lock(); }

private:
    std::weak_ptr<engine::Sprite> picture_;
    bool hasPicture_ = false;
    std::function<bool()> alive_;
    std::function<bool(const std::string&)> setPicture_;
};

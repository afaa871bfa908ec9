#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Forward.h"
#include "engine/Keys.h"
#include "engine/Layer.h"

namespace engine {
class Label;
class ProgressBar;
class Sprite;
} // namespace engine

// The update dialog on the loading screen: the update text, OK and cancel, and the
// progress bar once the download runs. It has keys of its own; once enter has confirmed
// a choice it ignores every key until it offers OK again.
class updateLayer {
public:
    static constexpr int kCancel = 1;
    static constexpr int kOK = 2;

    explicit updateLayer(engine::Engine& engine);

    // A new dialog with OK selected.
    engine::LayerPtr create(const std::string& text);
    void CreateProgress();
    void OnKeyPad(engine::Key key);
    void onArrows();
    void onEnter();

    // A forced full package cannot be declined: the cancel button goes and the
    // selection stays on OK.
    void removeCancel();
    void setProgress(float percent);
    // After a failed download that cannot be declined: OK again, to try once more.
    void offerRetry();
    void hide();

    // What the owner does when OK or cancel is confirmed.
    std::function<void()> onConfirm;
    std::function<void()> onDecline;

    int selID = kOK;
    engine::LayerPtr m_pLayer;
    std::shared_ptr<engine::Sprite> m_pImgBack;
    std::shared_ptr<engine::Sprite> m_pImgCancel;
    std::shared_ptr<engine::Sprite> m_pImgCancelSelect;
    std::shared_ptr<engine::Sprite> m_pImgOK;
    std::shared_ptr<engine::Sprite> m_pImgOKSelect;
    std::shared_ptr<engine::Label> m_pTexText;
    std::shared_ptr<engine::Sprite> m_pImgProgressBack;
    std::shared_ptr<engine::ProgressBar> m_pProgress;
    bool m_bHasCancel = true;
    bool m_bConfirmed = false;

private:
    void showSelection();
    void showButtons(bool shown);

    engine::Engine& engine_;
};

#include "shell/MyMessageBox.h"

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

engine::NodePtr MyMessageBox(engine::Engine& engine, const std::string& text) {
    using namespace engine;
    Size win = engine.director.winSize();
    auto box = NineSliceSprite::create(engine.textures, "Common/Box.png");
    box->setPreferredSize({800, 400});
    box->setPosition(win.width / 2, win.height / 2);

    auto label = Label::create(engine.textures, text, "TrebuchetMS", 50, Size{700, 200}, HAlign::Center);
    // Centred in its area both ways, so that one line or two sit in the middle of the box.
    label->setVerticalAlignment(VAlign::Center);
    label->setPosition(0.42f * box->position().x, 0.37f * box->position().y);
    box->addChild(label);

    // Only the box fades: opacity multiplies down the tree, so the text fades with it, in
    // step. A fade of its own would square the text's opacity and lose it before the box.
    std::weak_ptr<Node> weakBox = box;
    engine.runAction(box, Sequence({FadeIn(0.01), DelayTime(1.8), CallFunc([&engine, weakBox] {
                                        auto b = weakBox.lock();
                                        if (!b) return;
                                        // Once faded out the notice leaves its scene, so that
                                        // notices do not pile up behind the screen.
                                        engine.runAction(b, Sequence({FadeOut(1.3), CallFunc([weakBox] {
                                                                          if (auto gone = weakBox.lock())
                                                                              gone->removeFromParent();
                                                                      })}));
                                    })}));
    return box;
}

void ShowMessageBox(engine::Engine& engine, const std::string& text) {
    // A scene about to take over (a detail scene whose request failed before it ran) shows
    // the notice; the scene on its way out would take it along unseen.
    if (auto scene = engine.director.nextScene()) scene->addChild(MyMessageBox(engine, text), kNoticeZOrder);
}

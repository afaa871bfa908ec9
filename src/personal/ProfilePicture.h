#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Sprite.h"

// The viewer's picture on the personal page. It keeps the size it is shown at whatever
// the size of the picture it holds, so that a downloaded picture takes exactly the place
// of the placeholder; the children placed on it (the placeholder logo, the name, the
// badge) keep their places and sizes on the screen when the picture changes.
class ProfilePicture : public engine::Sprite {
public:
    static std::shared_ptr<ProfilePicture> create(engine::TextureCache& textures, const std::string& name,
                                                  engine::Size shown);
    ProfilePicture(engine::TextureCache& textures, const std::string& name, engine::Size shown);

    // Adds a child at `place`, in the coordinates of the picture held now (its own pixels,
    // before the picture is scaled to its shown size), drawn at `shownScale` on the screen
    // whatever the picture's own scale.
    void addPlaced(const std::shared_ptr<engine::Node>& child, engine::Vec2 place, float shownScale, int z = 0,
                   int tag = -1);
    void setContentSize(engine::Size size) override;

private:
    struct Placed {
        std::weak_ptr<engine::Node> node;
        engine::Vec2 shownAt; // from the picture's bottom-left corner, in shown points
        float shownScale;
    };
    void fit();

    engine::Size shown_;
    std::vector<Placed> placed_;
};

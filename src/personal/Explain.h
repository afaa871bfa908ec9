#pragma once

#include "engine/Forward.h"


// The settings page's about picture, shown while 关于我们 is highlighted.
class Explain {
public:
    explicit Explain(engine::Engine& engine) : engine_(engine) {}

    engine::LayerPtr create();

private:
    engine::Engine& engine_;
};

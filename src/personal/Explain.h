#pragma once

#include "engine/Forward.h"

class Box;

// The settings page's about picture, shown while 关于我们 is highlighted.
class Explain {
public:
    explicit Explain(Box& box) : box_(box) {}

    engine::LayerPtr create();

private:
    Box& box_;
};

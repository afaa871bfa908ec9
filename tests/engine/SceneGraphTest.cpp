/*
 * Checks the node tree without an engine or any drawing: how transforms, opacity and visibility
 * pass from parent to child, how siblings are ordered, and how nodes change parents. Each test
 * builds its own few nodes and compares the results with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/ClippingLayer.h"
#include "engine/Layer.h"
#include "engine/Node.h"

using namespace engine;

TEST(SceneGraph, WorldTransformComposesPositionAnchorAndScale) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);

    // Centre-anchored: the child's box spans 10±20 by 10±10 in the parent, then doubled.
    Rect box = child->boundingBox();
    EXPECT_EQ(box, (Rect{-10, 0, 40, 20}));
    Rect world = child->nodeToWorldTransform().apply(Rect{0, 0, 40, 20});
    // The parent maps a point p to (100, 50) + 2p, so the box corner (-10, 0) lands on (80, 50)
    // and the 40 by 20 size doubles.
    EXPECT_EQ(world, (Rect{80, 50, 80, 40}));

    // Scaling about a bottom-left anchor grows right and up from the same corner.
    auto tile = Node::create();
    tile->setContentSize({266, 400});
    tile->setPosition(100, 200);
    tile->setScale(1.05f);
    Rect grown = tile->nodeToWorldTransform().apply(Rect{0, 0, 266, 400});
    EXPECT_FLOAT_EQ(grown.x, 100);
    EXPECT_FLOAT_EQ(grown.y, 200);
    // 266 * 1.05 is 279.3, which a float cannot hold exactly, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(grown.w, 279.3f);
    EXPECT_FLOAT_EQ(grown.h, 420);
}

TEST(SceneGraph, ChildrenAreOrderedByZThenByArrival) {
    auto root = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    root->addChild(d, -1);
    auto order = [&] {
        std::vector<Node*> out;
        for (auto& n : root->children()) out.push_back(n.get());
        return out;
    };
    // d has -1 and b has 0; a and c tie at 1, so a comes first because it was added first.
    EXPECT_EQ(order(), (std::vector<Node*>{d.get(), b.get(), a.get(), c.get()}));
    // Raising and lowering again keeps creation order among equals.
    a->setLocalZOrder(5);
    EXPECT_EQ(order(), (std::vector<Node*>{d.get(), b.get(), c.get(), a.get()}));
    a->setLocalZOrder(1);
    EXPECT_EQ(order(), (std::vector<Node*>{d.get(), b.get(), a.get(), c.get()}));
}

TEST(SceneGraph, RemovedNodeLivesOnWhileHeldAndCanBeAddedElsewhere) {
    auto first = Node::create(), second = Node::create();
    auto child = Node::create();
    child->setTag(7);
    first->addChild(child);
    EXPECT_EQ(first->childByTag(7), child);
    second->addChild(child); // moving a node takes it out of its old parent
    EXPECT_EQ(first->children().size(), 0u);
    EXPECT_EQ(child->parent(), second.get());
    // The test's own pointer keeps the child alive once no parent holds it.
    child->removeFromParent();
    EXPECT_EQ(child->parent(), nullptr);
    // A node cannot become its own descendant.
    auto grand = Node::create();
    child->addChild(grand);
    // This call must leave the tree as it was: child already owns grand, and accepting it would
    // make a loop of parents.
    grand->addChild(child);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(grand->children().size(), 0u);
}

TEST(SceneGraph, VisibilityAndOpacityCascade) {
    auto root = Node::create(), mid = Node::create(), leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    mid->setOpacity(128);
    leaf->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, giving 64.
    EXPECT_EQ(leaf->displayedOpacity(), 64);
    EXPECT_TRUE(leaf->isShownOnScreen());
    mid->setVisible(false);
    EXPECT_FALSE(leaf->isShownOnScreen());
}

TEST(SceneGraph, ClippedContentStartsAtTheClipPosition) {
    auto clip = ClippingLayer::create();
    clip->setClipPosition({300, 100});
    clip->setClipSize({500, 400});
    auto child = Node::create();
    child->setContentSize({10, 10});
    child->setPosition(20, 30);
    clip->addClipped(child);
    // The clip position acts as the origin for clipped content: 300 + 20 and 100 + 30.
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), (Vec2{320, 130}));
    EXPECT_EQ(clip->clipSize(), (Size{500, 400}));
    clip->removeClipped(child.get());
    EXPECT_EQ(child->parent(), nullptr);
}

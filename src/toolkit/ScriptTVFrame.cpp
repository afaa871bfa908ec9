/*
 * Makes placeholder entries and finds a child by its position counted from 1, so position 1 reads
 * index 0.
 */
#include "toolkit/ScriptTVFrame.h"

std::shared_ptr<ScriptTVFrame> ScriptTVFrame::create() { return std::make_shared<ScriptTVFrame>(); }

std::shared_ptr<engine::Node> ScriptTVFrame::GetCtl(int position) const {
    if (position < 1 || position > GetCtlCount()) return nullptr;
    return ChildList[static_cast<std::size_t>(position - 1)];
}

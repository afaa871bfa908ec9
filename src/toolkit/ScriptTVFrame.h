#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "shell/Definitions.h"

// A placeholder that stands for a plain node (a label, a picture, a widget) in a list of
// frames, so that a screen can keep both kinds in one list and remove both on a page
// switch. Its id stays NULL_ID unless set, which is how such entries are recognised.
class ScriptTVFrame {
public:
    static std::shared_ptr<ScriptTVFrame> create();

    void SetRealCtl(std::shared_ptr<engine::Node> node) { RealCtl = std::move(node); }
    const std::shared_ptr<engine::Node>& GetRealCtl() const { return RealCtl; }
    void SetCtlID(int id) { CtlID = id; }
    int GetCtlID() const { return CtlID; }
    void SetCtlName(const std::string& name) { CtlName = name; }
    const std::string& GetCtlName() const { return CtlName; }
    void AddCtl(std::shared_ptr<engine::Node> entry) { ChildList.push_back(std::move(entry)); }
    // The entry at a position counted from 1 (by position, not by id); null outside the list.
    std::shared_ptr<engine::Node> GetCtl(int position) const;
    int GetCtlCount() const { return static_cast<int>(ChildList.size()); }

private:
    std::vector<std::shared_ptr<engine::Node>> ChildList;
    std::string CtlName;
    int CtlID = NULL_ID;
    std::shared_ptr<engine::Node> RealCtl;
};

using ScriptTVFramePtr = std::shared_ptr<ScriptTVFrame>;

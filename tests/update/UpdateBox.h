#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "TestBox.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/SceneDump.h"
#include "engine/Sprite.h"
#include "platform/AtomicFile.h"
#include "update/update.h"
#include "update/updateLayer.h"

// The update module and its dialog on a headless test box, as start-up runs them: the
// storage made, the versioned patch folder first on the search paths, and a running scene
// whose layer takes the dialog. `finished` counts how often start-up was told to go on.
struct UpdateBox : testing_support::TestBox {
    explicit UpdateBox(const std::string& serviceUrl, const std::string& publicKey = "",
                       const std::string& installer = "")
        : TestBox(Display::Headless, serviceUrl) {
        openStorage();
        patchFolder = paths.WritablePath + "/1.0/";
        engine::FileUtils::createDirectory(patchFolder);
        engine.files.addSearchPath(patchFolder, true);
        update.configure({publicKey, installer});
        runBareScene("LoadingScene");
        layer = engine::Layer::create();
        engine.director.runningScene()->addChild(layer);
    }

    void check() {
        update.CheckUpdate({layer, patchFolder, [this] { ++finished; }});
        settle();
    }
    // The version an earlier patch left in the patch folder.
    void setLocalVersion(const std::string& text) {
        ASSERT_TRUE(platform::writeFileAtomically(patchFolder + "version", text));
    }
    void putInPatchFolder(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(patchFolder + name).parent_path());
        ASSERT_TRUE(platform::writeFileAtomically(patchFolder + name, content));
    }

    // The pictures that are visible now.
    std::set<std::string> sprites() const {
        std::set<std::string> names;
        const nlohmann::json dump = engine::dumpScene(engine.director.runningScene().get());
        for (const auto& s : dump["sprites"]) names.insert(s["image"].get<std::string>());
        return names;
    }
    bool shows(const std::string& picture) const { return sprites().count(picture) > 0; }
    bool dialogShown() const { return shows("Common/Update/BG.png"); }
    float progress() const { return dialog.m_pProgress ? dialog.m_pProgress->percentage() : -1; }

    // Every file and folder below a folder, with the files' content, so that a refused
    // patch can be shown to have changed nothing.
    std::map<std::string, std::string> filesBelow(const std::string& folder) const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            std::string content;
            if (e.is_regular_file()) platform::readWholeFile(e.path().string(), content);
            files[std::filesystem::relative(e.path(), folder).string()] = e.is_regular_file() ? content : "<folder>";
        }
        return files;
    }
    std::map<std::string, std::string> patchFiles() const { return filesBelow(patchFolder); }
    bool downloadFileLeft() const { return std::filesystem::exists(paths.DownPath + "updatetmp"); }

    updateLayer dialog{engine};
    ::update update{engine, http, paths, dialog, serviceUrl};
    engine::LayerPtr layer;
    std::string patchFolder;
    int finished = 0;
};

// The same against the demo catalogue offering an update, signed with the catalogue's key
// that the box is given.
struct CatalogUpdateBox : testing_support::CatalogService, UpdateBox {
    explicit CatalogUpdateBox(catalog::ServerOptions options, const std::string& installer = "")
        : CatalogService(std::move(options)),
          UpdateBox(server->baseUrl(), server->service().updates().publicKeyHex(), installer) {}

    static catalog::ServerOptions offering(const std::string& version, bool force = false,
                                           catalog::UpdateFault fault = catalog::UpdateFault::None) {
        catalog::ServerOptions options;
        options.offer.version = version;
        options.offer.force = force;
        options.offer.fault = fault;
        return options;
    }
};

#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "HeadlessEngine.h"
#include "PlayerScript.h"
#include "app/Portal.h"

// A stand-in player program whose every run leaves its arguments and play texts in a file
// of its own in one folder.
class RecordingPlayer {
public:
    struct Play {
        std::vector<std::string> args; // after the folder
        std::string text; // PORTAL_PLAY_TEXT
        std::string list; // PORTAL_PLAY_LIST
    };

    RecordingPlayer() : dir_(testing_support::temporaryDir(testing_support::currentTestName() + "-player")) {
        script_ = dir_ + "/player.sh";
        std::ofstream(script_) << testing_support::kRecordingPlayer;
        ::chmod(script_.c_str(), 0755);
        std::filesystem::create_directories(dir_ + "/plays");
    }

    std::string command() const { return script_ + " " + dir_ + "/plays"; }

    // Every play so far, once every player the portal started has ended (bounded: a player
    // is a real process, so this waits for it rather than for a time).
    std::vector<Play> plays(Portal& portal) const {
        for (int i = 0; i < 2000 && portal.bridge().poll() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<Play> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/plays")) {
            if (entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path());
            Play play;
            std::string line;
            while (std::getline(in, line)) {
                if (line.rfind("arg:", 0) == 0) play.args.push_back(line.substr(4));
                else if (line.rfind("text:", 0) == 0) play.text = line.substr(5);
                else if (line.rfind("list:", 0) == 0) play.list = line.substr(5);
            }
            if (!play.args.empty()) play.args.erase(play.args.begin()); // the folder
            found.push_back(std::move(play));
        }
        return found;
    }

private:
    std::string dir_;
    std::string script_;
};

// The session recorder: what the player does in the window, written down as a
// runner script that plays it again headless to the same end (docs/runner.md,
// "Recordings"). A recording opens with the session's options and the store's
// values, then has every input at the frame it arrived, with `frame` lines in
// between, and ends with checks of where the session ended.
//
// Besides a whole session (`bride play --record FILE`) the recorder always
// keeps the last minutes of play: at every scene change it notes the state a
// replay needs to start there (the store, the game record, the chance, the
// clock, the ads showing), and F11 writes the inputs since the oldest such
// start that still covers the last minutes.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/session_events.h"

namespace bride {

class SessionRecorder final : public SessionListener {
 public:
  struct Options {
    std::string screen = "1080x1920";
    std::string cutout;   // as given to play; empty: what the screen suggests
    std::string content;  // empty: the game's own
    int fps = 60;
    // The window leaves adverts to the player (an interstitial stays until
    // closed, a video runs its time); headless play closes and finishes them
    // by itself, as the runner does unless told otherwise.
    bool windowAds = true;
    double recentSeconds = 300;          // how much play F11 keeps at least
    std::filesystem::path recentFolder;  // where F11 writes its recordings
  };

  SessionRecorder(Engine& engine, Options options);

  // Notes where the session starts: call just before the first scene opens,
  // with its name; the game then opens it and runs one frame of zero length,
  // as the runner's `open` does. With a path, the whole session is written
  // there as it goes; false with the reason in `error` when the file cannot be
  // written.
  bool start(const std::string& firstScene, const std::filesystem::path& file, std::string& error);

  void input(const SessionInput& in) override;
  void afterFrame() override;
  // Writes the last minutes into a new file in the recent folder and says
  // where on the console.
  void saveRecent() override;

  // Ends the whole-session file: the frames since the last input and the checks.
  void finish();
  // The last minutes as a script.
  std::string recent() const;

 private:
  struct Snapshot {
    std::uint64_t frame = 0;
    bool first = false;  // the session's first scene, opened by `open`
    double time = 0;
    std::string scene;
    std::string previous;  // the scene before it
    std::string clock;
    std::uint64_t seed = 0, draws = 0;
    std::vector<std::pair<std::string, PrefValue>> prefs;
    std::vector<Look> looks;  // newest first
    std::vector<std::pair<std::string, std::string>> record;
    bool banner = false, mrec = false, interstitial = false;
  };
  struct Line {
    std::uint64_t frame;
    std::string text;
  };
  struct Segment {
    Snapshot start;
    std::vector<Line> lines;
  };

  Snapshot snapshot(bool first) const;
  bool oldEnough(const Segment& s) const;
  std::string opening(const Snapshot& s) const;
  std::string ending(const Snapshot& from, std::uint64_t& last) const;
  void add(std::string text);

  Engine& engine_;
  Options options_;
  bool started_ = false;
  std::string scene_;
  std::deque<Segment> recent_;
  std::ofstream file_;
  Snapshot fileStart_;
  std::uint64_t fileLast_ = 0;  // the frame the file's lines have reached
};

}  // namespace bride

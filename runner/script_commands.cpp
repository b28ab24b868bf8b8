// The runner's commands: one row each in the table below, {the words that
// name it, how it is written, its handler}. docs/runner.md describes the same
// commands and `bride run --help` lists them from this table.
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/components.h"
#include "runner/script_runner.h"
#include "runner/script_text.h"
#include "shell/game_manager.h"

namespace bride {

using namespace script;

std::span<const ScriptRunner::Command> ScriptRunner::commands() {
  using R = ScriptRunner;
  static const Command kCommands[] = {
      {"open", "open SCENE", &R::cmdOpen},
      {"open loaded", "open loaded SCENE [FROM]", &R::cmdOpenLoaded},
      {"wait", "wait SECONDS", &R::cmdWait},
      {"frame", "frame [N]", &R::cmdFrame},
      {"press", "press TARGET", &R::cmdPress},
      {"back", "back", &R::cmdBack},
      {"type", "type TARGET \"TEXT\"", &R::cmdType},
      {"keyboard text", "keyboard text \"TEXT\"", &R::cmdKeyboard},
      {"keyboard erase", "keyboard erase", &R::cmdKeyboard},
      {"keyboard close", "keyboard close", &R::cmdKeyboard},
      {"event", "event TYPE.HANDLER [ARG ...]", &R::cmdEvent},
      {"pointer", "pointer down|move|up X Y", &R::cmdPointer},
      {"set pref", "set pref KEY int|string VALUE", &R::cmdSetPref},
      {"del pref", "del pref KEY", &R::cmdDelPref},
      {"add look", "add look THEME PLAYER RIVAL SAVEDAT [LAYER ...]", &R::cmdAddLook},
      {"set record", "set record FIELD VALUE", &R::cmdSetRecord},
      {"set clock", "set clock YYYY-MM-DDTHH:MM:SS", &R::cmdSetClock},
      {"shift clock", "shift clock MINUTES", &R::cmdShiftClock},
      {"set random", "set random SEED DRAWS", &R::cmdSetRandom},
      {"ads video", "ads video available|unavailable|watched|skipped", &R::cmdAdsVideo},
      {"ads hold", "ads hold", &R::cmdAdsHold},
      {"ads close", "ads close", &R::cmdAdsClose},
      {"ads show", "ads show banner|mrec|interstitial", &R::cmdAdsShow},
      {"ads video hold", "ads video hold", &R::cmdAdsVideoHold},
      {"ads video end", "ads video end watched|skipped", &R::cmdAdsVideoEnd},
      {"print", "print EXPR", &R::cmdPrint},
      {"expect", "expect EXPR = VALUE", &R::cmdExpect},
      {"screenshot", "screenshot PATH [SCALE]", &R::cmdScreenshot},
  };
  return kCommands;
}

double ScriptRunner::Args::number(std::size_t i, const char* what) const {
  double d;
  if (!parseNumber(tok[i].text, d))
    throw Failure{std::string(what) + " must be a number, got \"" + tok[i].text + "\""};
  return d;
}

void ScriptRunner::cmdOpen(const Args& a) {
  a.need(2);
  if (!engine_.openFirst(a[1])) {
    std::string why;
    for (auto& l : engine_.log().take()) why += (why.empty() ? "" : "; ") + l;
    throw Failure{"cannot open \"" + a[1] + "\": " + why};
  }
  opened_ = true;
  engine_.frame(0);
}

// Where a recording that starts at a scene change begins: the scene as the
// load left it, its opening steps on the next frame.
void ScriptRunner::cmdOpenLoaded(const Args& a) {
  if (a.size() != 3 && a.size() != 4) throw Failure{"usage: " + std::string(a.usage)};
  if (!engine_.openLoaded(a[2], a.size() == 4 ? a[3] : "")) {
    std::string why;
    for (auto& l : engine_.log().take()) why += (why.empty() ? "" : "; ") + l;
    throw Failure{"cannot open \"" + a[2] + "\": " + why};
  }
  opened_ = true;
}

void ScriptRunner::cmdWait(const Args& a) {
  a.need(2);
  requireOpen();
  double s = a.number(1, "the wait");
  if (s < 0) throw Failure{"a wait cannot be negative"};
  if (s > kMaxWaitSeconds)
    throw Failure{"a wait is at most " + std::to_string(kMaxWaitSeconds) + " seconds, got " + a[1]};
  waitSeconds(s);
}

void ScriptRunner::cmdFrame(const Args& a) {
  if (a.size() > 2) throw Failure{"usage: " + std::string(a.usage)};
  requireOpen();
  double n = a.size() == 2 ? a.number(1, "the frame count") : 1;
  if (n < 0 || n != std::floor(n)) throw Failure{"the frame count is a whole number"};
  if (n > static_cast<double>(maxFrames()))
    throw Failure{"the frame count is at most " + std::to_string(maxFrames()) +
                  " (a day of frames), got " + a[1]};
  runFrames(static_cast<long>(n));
}

void ScriptRunner::cmdPress(const Args& a) {
  a.need(2);
  requireOpen();
  GameObject* obj = object(a[1]);
  if (!obj) throw Failure{"press: \"" + a[1] + "\" names no object"};
  // A player's finger lands on the advert, not on the game beneath it.
  if (engine_.ads().coversScreen()) {
    out_ << "ignored: press " << a[1] << " (under a full-screen advert)\n";
    return;
  }
  if (auto why = engine_.press(*obj)) out_ << "ignored: press " << a[1] << " (" << *why << ")\n";
}

// The phone's back key. As on a phone, a full-screen ad takes it first and
// closes; otherwise the screen answers it.
void ScriptRunner::cmdBack(const Args& a) {
  a.need(1);
  requireOpen();
  SimulatedAds& ads = engine_.ads();
  if (ads.videoShowing())
    ads.finishVideo(false);
  else if (ads.interstitialShown())
    ads.closeInterstitial();
  else if (!engine_.back())
    out_ << "ignored: back (no screen takes it)\n";
}

// The player taps the field, types the text and closes the keyboard.
void ScriptRunner::cmdType(const Args& a) {
  a.need(3);
  requireOpen();
  GameObject* obj = object(a[1]);
  if (!obj) throw Failure{"type: \"" + a[1] + "\" names no object"};
  auto* field = obj->get<InputField>();
  if (!field) throw Failure{"type: \"" + a[1] + "\" has no InputField"};
  if (!field->live()) {
    out_ << "ignored: type " << a[1] << " (not shown)\n";
    return;
  }
  focusInputField(engine_, field);
  field->type(a[2]);
  focusInputField(engine_, nullptr);
}

// The keyboard as the window hands it on: to the input field a pointer went
// down on last (`pointer down` gives it the keyboard), nowhere when none has it.
void ScriptRunner::cmdKeyboard(const Args& a) {
  requireOpen();
  const bool text = a[1] == "text";
  a.need(text ? 3 : 2);
  InputField* field = focusedInputField(engine_);
  if (!field) {
    out_ << "ignored: keyboard " << a[1] << " (no input field has the keyboard)\n";
    return;
  }
  if (text)
    field->type(a[2]);
  else if (a[1] == "erase")
    field->erase();
  else
    focusInputField(engine_, nullptr);
}

void ScriptRunner::cmdEvent(const Args& a) {
  if (a.size() < 2) throw Failure{"usage: " + std::string(a.usage)};
  requireOpen();
  const std::string& call = a[1];
  auto dot = call.find('.');
  if (dot == std::string::npos) throw Failure{"event names TYPE.HANDLER, got \"" + call + "\""};
  std::string type = call.substr(0, dot), handler = call.substr(dot + 1);
  Controller* c = engine_.findController(type);
  if (!c) throw Failure{"the scene has no active " + type};
  std::vector<Value> args;
  for (std::size_t i = 2; i < a.size(); ++i) args.push_back(argument(a.tok[i]));
  const HandlerDesc* h = c->controllerType().handler(handler, args.size());
  if (!h) throw Failure{type + " has no handler \"" + handler + "\""};
  if (args.size() != h->arity)
    throw Failure{call + " takes " + std::to_string(h->arity) + " argument(s), got " +
                  std::to_string(args.size())};
  // Arguments the handler cannot take are the script's fault; what the
  // handler itself runs into is the game's, logged as an error line.
  try {
    h->call(*c, args);
  } catch (const BadArguments& e) {
    throw Failure{call + ": " + e.what()};
  } catch (const std::exception& e) {
    engine_.reportError(c->describe(), h->name, e.what());
  }
}

void ScriptRunner::cmdPointer(const Args& a) {
  a.need(4);
  // Off the screen is allowed (a drag may leave it), but not so far that the
  // pixel does not fit the engine's numbers.
  constexpr double kFar = 1e6;
  const double x = a.number(2, "X"), y = a.number(3, "Y");
  if (std::abs(x) > kFar || std::abs(y) > kFar)
    throw Failure{"pointer: X and Y are pixels from -1000000 to 1000000"};
  Vec3 px{static_cast<float>(x), static_cast<float>(y), 0};
  const std::string& k = a[1];
  if (k == "down") {
    // As in the window, an input field under it takes the keyboard at once.
    engine_.input().pointerDown(px);
    focusInputFieldAt(engine_, px);
  } else if (k == "move") {
    engine_.input().pointerMove(px);
  } else if (k == "up") {
    engine_.input().pointerUp(px);
  } else {
    throw Failure{"pointer takes down, move or up"};
  }
}

void ScriptRunner::cmdSetPref(const Args& a) {
  a.need(5);
  if (a[3] == "int") {
    int v;
    const std::string& s = a[4];
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
      throw Failure{"an int pref needs a whole number from -2147483648 to 2147483647, got \"" + s +
                    "\""};
    storeWrite("set pref", [&] { engine_.prefs().setInt(a[2], v); });
  } else if (a[3] == "string") {
    storeWrite("set pref", [&] { engine_.prefs().setString(a[2], a[4]); });
  } else {
    throw Failure{"a pref is int or string"};
  }
}

void ScriptRunner::cmdDelPref(const Args& a) {
  a.need(3);
  storeWrite("del pref", [&] { engine_.prefs().remove(a[2]); });
}

// A write the store refuses (full, locked, read-only) stops the script at its
// line with the store's own reason; nothing was written.
void ScriptRunner::storeWrite(std::string_view command, const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    throw Failure{std::string(command) + ": the store refused the write: " + e.what()};
  }
}

// A look in the lookbook, as a finished contest saves it (newest last).
void ScriptRunner::cmdAddLook(const Args& a) {
  if (a.size() < 6) throw Failure{"usage: " + std::string(a.usage)};
  Look look;
  look.theme = a[2];
  const double player = a.number(3, "the player's total"), rival = a.number(4, "the rival's total");
  if (player != std::floor(player) || rival != std::floor(rival) || std::abs(player) > 1e6 ||
      std::abs(rival) > 1e6)
    throw Failure{"a look's totals are whole numbers"};
  look.playerTotal = static_cast<int>(player);
  look.rivalTotal = static_cast<int>(rival);
  look.outcome = lookOutcome(look.playerTotal, look.rivalTotal);
  if (!DateTime::parse(a[5]))
    throw Failure{"a look's date is YYYY-MM-DDTHH:MM:SS, got \"" + a[5] + "\""};
  look.savedAt = a[5];
  for (std::size_t i = 6; i < a.size(); ++i) look.layers.push_back(a[i]);
  try {
    engine_.looks().add(std::move(look));
  } catch (const std::exception& e) {
    throw Failure{std::string("add look: ") + e.what()};
  }
}

void ScriptRunner::cmdSetRecord(const Args& a) {
  a.need(4);
  if (!GameManager::Instance().setField(a[2], a[3]))
    throw Failure{"the game record has no field \"" + a[2] + "\" taking \"" + a[3] + "\""};
}

void ScriptRunner::cmdSetClock(const Args& a) {
  a.need(3);
  auto t = DateTime::parse(a[2]);
  if (!t)
    throw Failure{"a clock is YYYY-MM-DDTHH:MM:SS from " + DateTime::earliest().text() + " to " +
                  DateTime::latest().text() + ", got \"" + a[2] + "\""};
  engine_.device().setClock(*t);
}

// The game's chance as it stands after DRAWS raw numbers drawn from SEED.
void ScriptRunner::cmdSetRandom(const Args& a) {
  a.need(4);
  std::uint64_t v[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& s = a[2 + i];
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v[i]);
    if (ec != std::errc() || p != s.data() + s.size())
      throw Failure{std::string(i == 0 ? "the seed" : "the draws") +
                    " must be a whole number, got \"" + s + "\""};
  }
  // Drawing a billion numbers takes seconds; no session comes near it.
  if (v[1] > 1'000'000'000) throw Failure{"set random: at most 1000000000 draws"};
  engine_.random().restore(v[0], v[1]);
}

void ScriptRunner::cmdShiftClock(const Args& a) {
  a.need(3);
  if (!engine_.device().shiftClock(a.number(2, "the minutes")))
    throw Failure{"shift clock: the clock would leave " + DateTime::earliest().text() + " to " +
                  DateTime::latest().text() + " (it shows " + engine_.device().now().text() + ")"};
}

void ScriptRunner::cmdAdsVideo(const Args& a) {
  a.need(3);
  const std::string& k = a[2];
  auto& ads = engine_.ads();
  if (k == "available")
    ads.setVideoAvailable(true);
  else if (k == "unavailable")
    ads.setVideoAvailable(false);
  else if (k == "watched")
    ads.setVideoOutcome(SimulatedAds::VideoOutcome::Watched);
  else if (k == "skipped")
    ads.setVideoOutcome(SimulatedAds::VideoOutcome::Skipped);
  else
    throw Failure{"ads video takes available, unavailable, watched or skipped"};
}

// Keeps the interstitial showing now, or the next one to open, in front of
// the game (holding it) until `ads close`; without it one closes by itself at
// the start of the frame after it opened.
void ScriptRunner::cmdAdsHold(const Args& a) {
  a.need(2);
  engine_.ads().setAutoClose(false);
}

// The player's close button on a full-screen interstitial; it ends a hold.
// Harmless when none is showing.
void ScriptRunner::cmdAdsClose(const Args& a) {
  a.need(2);
  engine_.ads().closeInterstitial();
  engine_.ads().setAutoClose(true);
}

// What a screen asked for earlier in play, before the script's first scene:
// the top banner (the screens below it lay out beneath it), the rectangle, or
// an interstitial in front of the scene.
void ScriptRunner::cmdAdsShow(const Args& a) {
  a.need(3);
  if (a[2] == "banner")
    engine_.ads().showTopBanner();
  else if (a[2] == "mrec")
    engine_.ads().showMrecBottom();
  else if (a[2] == "interstitial")
    engine_.ads().showInterstitial();
  else
    throw Failure{"ads show takes banner, mrec or interstitial"};
}

// Videos as the window plays them: one shows, holding the game, until
// `ads video end`.
void ScriptRunner::cmdAdsVideoHold(const Args& a) {
  a.need(3);
  engine_.ads().setAutoFinish(false);
}

void ScriptRunner::cmdAdsVideoEnd(const Args& a) {
  a.need(4);
  if (a[3] != "watched" && a[3] != "skipped")
    throw Failure{"ads video end takes watched or skipped"};
  engine_.ads().finishVideo(a[3] == "watched");
}

void ScriptRunner::cmdPrint(const Args& a) {
  a.need(2);
  std::string v = evaluate(a[1]);
  const std::string& e = a[1];
  if (e == "log" || e == "ads" || e == "links") {
    if (!v.empty()) out_ << v << "\n";
  } else {
    out_ << v << "\n";
  }
}

void ScriptRunner::cmdExpect(const Args& a) {
  if (a.size() < 4 || a[2] != "=") throw Failure{"usage: " + std::string(a.usage)};
  std::string want;
  for (std::size_t i = 3; i < a.size(); ++i) want += (i > 3 ? " " : "") + a[i];
  const std::string& e = a[1];
  std::string got = evaluate(e);
  if (e == "log" || e == "ads" || e == "links") {
    // Compared as the lines' texts joined by "; ".
    std::vector<std::string> lines;
    std::istringstream in(got);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l.substr(l.find(": ") + 2));
    got = join(lines, "; ");
  } else if (got == "none" && want != "none") {
    throw Failure{"expect: \"" + e + "\" names nothing"};
  }
  if (!sameValue(got, want))
    throw Failure{"expect failed: line " + std::to_string(line_) + ": " + e + " is " + got +
                  ", expected " + want};
}

void ScriptRunner::cmdScreenshot(const Args& a) {
  if (a.size() != 2 && a.size() != 3) throw Failure{"usage: " + std::string(a.usage)};
  float scale = 1;
  if (a.size() == 3) {
    const double s = a.number(2, "the scale");
    if (!(s > 0 && s <= 1)) throw Failure{"screenshot: the scale is above 0 and at most 1"};
    scale = static_cast<float>(s);
  }
  if (!screenshot_) throw Failure{"screenshot: this runner has no way to draw"};
  std::string error;
  if (!screenshot_(engine_, a[1], scale, error)) throw Failure{error};
}

}  // namespace bride

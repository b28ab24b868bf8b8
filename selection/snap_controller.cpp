// The snap carousel (the geometry is at the top of the header).
#include "selection/snap_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {

namespace {

float length(Vec3 v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

ScrollView* SnapController::view() const {
  GameObject* viewport = object().parent();
  return viewport ? viewport->get<ScrollView>() : nullptr;
}

void SnapController::start() {
  currentCharacter = 0;
  lerping = false;
  buttonPressed = false;
  ready_ = false;

  GameObject& content = object();
  GameObject* viewport = content.parent();
  if (!viewport)
    throw MissingThing("the carousel content \"" + content.name() + "\" has no viewport");
  auto& grid = content.need<GridLayout>();
  auto& scroll = viewport->need<ScrollView>();

  const Vec3 cell = grid.cellSize;
  if (cell.x * cell.x + cell.y * cell.y < 1e-10f)
    grid.cellSize = {cellSizeX, cellSizeY, 0};
  else {
    cellSizeX = cell.x;
    cellSizeY = cell.y;
  }
  viewport->need<Rect>().size = {cellSizeX, cellSizeY, 0};

  const Vec3 gap = grid.spacing;
  if (horizontalList) {
    scroll.horizontal = true;
    scroll.vertical = false;
    if (gap.x == 0 && gap.y == 0)
      grid.spacing = {spacing, 0, 0};
    else if (gap.x != 0)
      spacing = gap.x;
    grid.startAxis = 1;
    grid.fixedCount = 1;
  } else {
    scroll.horizontal = false;
    scroll.vertical = true;
    if (gap.x == 0 && gap.y == 0)
      grid.spacing = {0, spacing, 0};
    else if (gap.y != 0)
      spacing = gap.y;
    grid.startAxis = 0;
    grid.fixedCount = 1;
  }

  const float c = horizontalList ? cellSizeX : cellSizeY;
  const float pitch = c + spacing;
  currentCharCheckTemp = pitch * 0.5f;
  snapPositions.clear();
  listOfCharacters.clear();
  for (GameObject* child : content.children()) listOfCharacters.emplace_back(child);
  const std::size_t n = listOfCharacters.size();
  // Without items, or with cells of no size, there is nothing to snap to:
  // the carousel stays as it is.
  if (n == 0) return;
  if (!(pitch > 0)) {
    engine().reportError(describe(), "start",
                         "cells of size " + std::to_string(c) + " and spacing " +
                             std::to_string(spacing) + " leave no room between snaps");
    return;
  }
  if (shadeUnfocusedCharacters && shadeImages.size() < n) {
    engine().reportError(describe(), "start",
                         "shadeImages holds " + std::to_string(shadeImages.size()) +
                             " image(s) for " + std::to_string(n) +
                             " items; shading is switched off");
    shadeUnfocusedCharacters = false;
  }

  const float L = c * n + spacing * (n - 1);
  auto& rect = content.need<Rect>();
  // Item 0 starts centred: the content's local position is its anchored
  // one, and the view's position says the same (the left end of a row, the
  // top of a column) so its first layout keeps it there.
  const float first = L * 0.5f - c * 0.5f;
  if (horizontalList) {
    rect.size = {L, cellSizeY, 0};
    content.localPosition.x = first;
    scroll.normalized.x = 0;
  } else {
    rect.size = {cellSizeX, L, 0};
    content.localPosition.y = -first;
    scroll.normalized.y = 1;
  }

  snapPositions.push_back(first);
  setScale(0, focusedElementScale);
  for (std::size_t k = 1; k < n; ++k) {
    snapPositions.push_back(snapPositions.back() - pitch);
    setScale(k, unfocusedElementsScale);
    if (shadeUnfocusedCharacters) setShade(k, shadePercentage);
  }
  ready_ = true;
}

float SnapController::axisCoordinate() const {
  return horizontalList ? object().localPosition.x : object().localPosition.y;
}

int SnapController::itemOf(int snap) const {
  return horizontalList ? snap : static_cast<int>(listOfCharacters.size()) - 1 - snap;
}

int SnapController::snapAt(float x) const {
  const float h = currentCharCheckTemp;
  for (std::size_t k = 0; k < snapPositions.size(); ++k) {
    const float s = snapPositions[k];
    if (x > s - h - 1 && x <= s + h) return static_cast<int>(k);
  }
  return -1;
}

void SnapController::SetCurrentCharacter() {
  const int k = snapAt(axisCoordinate());
  if (k >= 0) currentCharacter = itemOf(k);
}

void SnapController::SetLerpPositionToClosestSnapPoint() {
  const int k = snapAt(axisCoordinate());
  if (k < 0) return;
  const float s = snapPositions[static_cast<std::size_t>(k)];
  newLerpPosition = horizontalList ? Vec3{s, 0, 0} : Vec3{0, s, 0};
  lerping = true;
  currentCharacter = itemOf(k);
}

void SnapController::update() {
  if (!ready_) return;
  Input& input = engine().input();
  ScrollView* scroll = view();

  if ((input.pressed() || input.held()) && !buttonPressed) {
    holdingRect = true;
    SetCurrentCharacter();
    newLerpPosition = object().localPosition;
  }
  if (input.released()) holdingRect = false;

  const float speed = scroll ? (horizontalList ? scroll->velocity.x : scroll->velocity.y) : 0;
  if (!lerping && !holdingRect && std::abs(speed) < kCatchSpeed)
    SetLerpPositionToClosestSnapPoint();
  else
    SetCurrentCharacter();

  scaleAndShade();

  if (lerping) {
    const float t = std::clamp(lerpingSpeed, 0.f, 1.f);
    Vec3& p = object().localPosition;
    p = p + (newLerpPosition - p) * t;
    if (length(newLerpPosition - p) < kSettleDistance) {
      p = newLerpPosition;
      if (scroll) scroll->velocity = {};
      lerping = false;
      for (std::size_t k = 0; k < listOfCharacters.size(); ++k)
        if (static_cast<int>(k) != currentCharacter) setScale(k, unfocusedElementsScale);
    }
  }
}

float SnapController::scaleAt(float d) const {
  const float F = focusedElementScale, U = unfocusedElementsScale;
  const float twoH = std::abs(2 * currentCharCheckTemp);
  return std::max(U, std::abs(F - d * (F - U) / twoH));
}

float SnapController::shadeAt(float d) const {
  if (shadePercentage == unfocusedElementsScale) return scaleAt(d);
  const float twoH = std::abs(2 * currentCharCheckTemp);
  return std::abs(1 - d * (1 - shadePercentage) / twoH);
}

void SnapController::scaleAndShade() {
  const int n = static_cast<int>(listOfCharacters.size());
  const int m = currentCharacter;
  if (m < 0 || m >= n) return;
  const float s = snapPositions[static_cast<std::size_t>(m)];
  const Vec3 p = object().localPosition;
  const float e = horizontalList ? s - p.x : s + p.y;
  const float twoH = 2 * currentCharCheckTemp;
  const float dm = std::abs(e), dPrev = std::abs(e + twoH), dNext = std::abs(e - twoH);
  const bool hasPrev = m > 0, hasNext = m + 1 < n;
  // The neighbour that is not there (a carousel of one, or either end) is
  // left out.
  if (hasPrev) setScale(m - 1, scaleAt(dPrev));
  setScale(m, scaleAt(dm));
  if (hasNext) setScale(m + 1, scaleAt(dNext));
  if (!shadeUnfocusedCharacters) return;
  setShade(m, shadeAt(dm));
  if (hasPrev) setShade(m - 1, shadeAt(dPrev));
  if (hasNext) setShade(m + 1, shadeAt(dNext));
}

void SnapController::setScale(std::size_t item, float s) {
  if (item >= listOfCharacters.size()) return;
  if (GameObject* o = listOfCharacters[item].get()) o->localScale = {s, s, 1};
}

void SnapController::setShade(std::size_t item, float v) {
  if (item >= shadeImages.size()) return;
  auto& image = shadeImages[item]->need<Image>();
  image.color = {v, v, v, image.color.a};
}

void SnapController::step(int to) {
  buttonPressed = true;
  currentCharacter = to;
  const Vec3 p = object().localPosition;
  const std::size_t n = listOfCharacters.size();
  if (horizontalList)
    newLerpPosition = {snapPositions[static_cast<std::size_t>(to)], p.y, 0};
  else
    newLerpPosition = {p.x, snapPositions[n - 1 - static_cast<std::size_t>(to)], 0};
  lerping = true;
  startRoutine("ButtonPressed", ButtonPressed());
}

void SnapController::ForwardButtonPressed() {
  if (!ready_ || buttonPressed) return;
  const int last =
      static_cast<int>(horizontalList ? snapPositions.size() : listOfCharacters.size()) - 1;
  if (currentCharacter >= last) return;
  step(currentCharacter + 1);
}

void SnapController::BackwardButtonPressed() {
  if (!ready_ || buttonPressed) return;
  if (currentCharacter - 1 < 0) return;
  step(currentCharacter - 1);
}

Routine SnapController::ButtonPressed() {
  co_await wait(kStepLock);
  buttonPressed = false;
}

void SnapController::SetButtonActive(GameObject* button) {
  button->child(0).need<Image>().color = {1, 1, 1, 1};
  button->need<Button>().interactable = true;
}

void SnapController::SetButtonInactive(GameObject* button) {
  button->child(0).need<Image>().color = {1, 1, 1, 0.3f};
  button->need<Button>().interactable = false;
}

void registerSnapController(ControllerRegistry& reg) {
  reg.add<SnapController>("SnapController")
      .field("snapPositions", &SnapController::snapPositions)
      .field("cellSizeX", &SnapController::cellSizeX)
      .field("cellSizeY", &SnapController::cellSizeY)
      .field("spacing", &SnapController::spacing)
      .field("currentCharCheckTemp", &SnapController::currentCharCheckTemp)
      .field("newLerpPosition", &SnapController::newLerpPosition)
      .field("lerping", &SnapController::lerping)
      .field("lerpingSpeed", &SnapController::lerpingSpeed)
      .field("holdingRect", &SnapController::holdingRect)
      .field("focusedElementScale", &SnapController::focusedElementScale)
      .field("unfocusedElementsScale", &SnapController::unfocusedElementsScale)
      .field("listOfCharacters", &SnapController::listOfCharacters)
      .field("horizontalList", &SnapController::horizontalList)
      .field("buttonPressed", &SnapController::buttonPressed)
      .field("currentCharacter", &SnapController::currentCharacter)
      .field("shadeUnfocusedCharacters", &SnapController::shadeUnfocusedCharacters)
      .field("shadePercentage", &SnapController::shadePercentage)
      .field("shadeImages", &SnapController::shadeImages)
      .handler("ForwardButtonPressed", &SnapController::ForwardButtonPressed)
      .handler("BackwardButtonPressed", &SnapController::BackwardButtonPressed)
      .handler("SetButtonActive", &SnapController::SetButtonActive)
      .handler("SetButtonInactive", &SnapController::SetButtonInactive)
      .handler("SetCurrentCharacter", &SnapController::SetCurrentCharacter)
      .handler("SetLerpPositionToClosestSnapPoint",
               &SnapController::SetLerpPositionToClosestSnapPoint);
}

}  // namespace bride

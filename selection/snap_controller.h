// The snap carousel: turns a scroll view into a one-item-at-a-time carousel.
// It sits on the scroll view's content object, whose grid layout lines the
// items up in one row (or column) and whose parent, the viewport, is made one
// cell large. The player drags or flicks; once the content is nearly still and
// the pointer is up, it glides to the nearest item and settles exactly on it.
// The focused item is drawn at the focused scale and its neighbours shrink
// (and, with shading on, darken) with their distance from the centre. Forward
// and backward buttons step one item at a time, with a short lock between
// steps.
//
// Geometry, for n items of size c along the scroll axis and pitch
// p = c + spacing (h = p / 2): the content is L = c * n + spacing * (n - 1)
// long, and item k is centred when the content's local x (horizontal) is
// s(k) = L / 2 - c / 2 - k * p, or its local y (vertical) is -s(k). Snap k
// catches the coordinates above s(k) - h - 1 up to s(k) + h; neighbouring
// ranges overlap by one unit and the lower index wins.
#pragma once

#include <vector>

#include "platform/controller.h"

namespace bride {

class ScrollView;

class SnapController : public Controller {
 public:
  static constexpr std::string_view kType = "SnapController";
  std::vector<float> snapPositions;  // run time: s(k) for every item
  float cellSizeX = 0;
  float cellSizeY = 0;
  float spacing = 0;
  float currentCharCheckTemp = 0;  // run time: half the pitch
  Vec3 newLerpPosition;            // run time: where a glide ends
  bool lerping = false;
  float lerpingSpeed = 0.2f;  // share of the remaining way covered each frame (0..1)
  bool holdingRect = false;
  float focusedElementScale = 1;
  float unfocusedElementsScale = 0.7f;
  std::vector<ObjRef> listOfCharacters;  // run time: the content's children
  bool horizontalList = true;
  bool buttonPressed = false;  // run time: a step's lock is running
  int currentCharacter = 0;
  bool shadeUnfocusedCharacters = false;
  float shadePercentage = 0.5f;  // brightness of an item one pitch away
  std::vector<ObjRef> shadeImages;

  // The glide ends once the content is this close to its target.
  static constexpr float kSettleDistance = 1.0f;
  // Below this speed along the axis (content units a second) a released
  // content is caught by the nearest snap.
  static constexpr float kCatchSpeed = 100.0f;
  static constexpr double kStepLock = 0.4;

  bool wantsUpdate() const override { return true; }
  void start() override;
  void update() override;

  void SetCurrentCharacter();
  void SetLerpPositionToClosestSnapPoint();
  void ForwardButtonPressed();
  void BackwardButtonPressed();
  void SetButtonActive(GameObject* button);
  void SetButtonInactive(GameObject* button);

  // The snap whose catch range holds `coordinate`, or -1.
  int snapAt(float coordinate) const;
  // σ and the shade value of an item `distance` from the centre.
  float scaleAt(float distance) const;
  float shadeAt(float distance) const;

 private:
  Routine ButtonPressed();
  void step(int to);
  void scaleAndShade();
  void setScale(std::size_t item, float s);
  void setShade(std::size_t item, float v);
  float axisCoordinate() const;
  int itemOf(int snap) const;
  ScrollView* view() const;

  bool ready_ = false;  // set up with at least one item
};

void registerSnapController(ControllerRegistry& reg);

}  // namespace bride

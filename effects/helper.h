// The helper: a general-purpose behaviour whose public operations let scene
// content, without logic of its own, play or stop a sound or a particle
// effect after a delay, tween objects, switch objects, colliders and meshes,
// change a sprite's sorting order or alpha, attach the button-scale and drag
// behaviours, and open the three outside links. Delayed operations each run
// on their own (a later call never cancels an earlier one) and look their
// target up by name only when the wait ends; a name that matches nothing, or
// an object without the part addressed, logs one line naming the operation
// and the name, and the step ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controller.h"

namespace bride {

class Helper : public Controller {
 public:
  static constexpr std::string_view kType = "Helper";
  enum class SelectEffect : std::int32_t {
    rotateInLoop = 0,
    scalePingPong = 1,
    shakePositionInLoop = 2,
    shakeScaleInLoop = 3,
    shakeRotationInLoop = 4,
    moveRightInLoop = 5,
    moveLeftInLoop = 6,
    jumpInLoop = 7,
  };
  enum class easeType : std::int32_t {
    linear = 0,
    easeInElastic = 1,
    easeOutElastic = 2,
    easeInOutElastic = 3,
    easeInBack = 4,
    easeOutBack = 5,
    easeInOutBack = 6,
    easeInBounce = 7,
    easeOutBounce = 8,
    easeInOutBounce = 9,
  };
  enum class loopType : std::int32_t { loop = 0, none = 1, pingPong = 2 };

  // The first live helper to wake; nothing in the game reads it.
  static Helper* Instance;

  SelectEffect currentEffect = SelectEffect::rotateInLoop;  // not read by any operation
  loopType currentloop = loopType::loop;                    // not read by any operation
  // Empty until the helper wakes, when each unset one takes the device's
  // setting: the store page, the privacy policy, the developer page.
  std::string RateLink;
  std::string PolicyLink;
  std::string MoreGameLink;

  void onEnable() override;
  void onDestroy() override;

  // Delayed operations.
  void PlaySound(std::string s_name, float s_time);
  void StopSound(std::string s_name, float s_time);
  void PlayParticle(std::string p_name, float p_time);
  void StopParticle(std::string p_name, float p_time);
  void SetSortingOrder(std::string s_name, int SortingOrder, float s_time);
  void AddScaleBtn(std::string name, float time);
  void AddDrag(std::string name, float time);
  void SetAlphaColor(std::string name, float time, float alpha);
  void enable_disable_collider(std::string name, bool flag, float time);
  void enable_disable_objects(GameObject* go, bool flag, float time);

  // Tweens, started at once on the object found by name.
  void SetScale(std::string g_name, float scaleX, float scaleY, float time, float setDelay);
  void MoveObjectX(std::string name, float posX, float time, float delay);
  void MoveObjectY(std::string name, float posY, float time, float delay);
  void MoveObject(std::string name, float posX, float posY, float time, float delay);

  // Immediate operations.
  void SetMeshRenderer(std::string g_name, bool flag);
  void IndicationOn(std::string name);
  void IndicationOff(std::string name);
  void SetParticlePosition(std::string ObjectName, std::string TargetObjectName);
  // Three forms that take their arguments and do nothing.
  void RotateFun(std::string f_name, bool isLocal, int ease, int loop, float rotationX,
                 float rotationY, float rotationZ, float f_time);
  void RotateFun(std::string f_name, bool isLocal, int ease, int loop, std::string rotationXYZ,
                 float angleXYZ, float f_time, float delay);
  void RotateFun(std::string f_name, bool isLocal, int ease, int loop, std::string rotationXYZ,
                 float angleXYZ, int speed);

  // Outside links: a log line, then the address.
  void CallBackPolicyLink();
  void CallBackMoreLink();
  void CallBackRateLink();

 private:
  Routine waitforsound(std::string name, double wait);
  Routine waittoStopSound(std::string name, double wait);
  Routine waitforparticle(std::string name, double wait);
  Routine waittostopParticle(std::string name, double wait);
  Routine wait_for_order(std::string name, int order, double wait);
  Routine waitingforScale(std::string name, double wait);
  Routine waitingforDrag(std::string name, double wait);
  Routine waitingforDrag(std::string name, double wait, float alpha);
  Routine waitingforDrag(std::string name, double wait, bool flag);
  Routine waitforgo(ObjRef go, bool flag, double wait);

  // The first active object named `name`, or null after one line naming the
  // operation and the name.
  GameObject* target(std::string_view operation, std::string_view name);
  // Its component of type T, or null after one such line.
  template <class T>
  T* part(std::string_view operation, std::string_view name);
  void attachBehaviour(std::string_view operation, std::string_view name, std::string_view type);
  void openLink(std::string_view label, const std::string& url);

  bool awake_ = false;
};

void registerHelper(ControllerRegistry& reg);

}  // namespace bride

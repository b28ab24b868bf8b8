// The helper's operations (the rules are at the top of the header).
#include "effects/helper.h"

#include "platform/animation.h"
#include "platform/components.h"
#include "platform/tweening.h"

namespace bride {

Helper* Helper::Instance = nullptr;

void Helper::onEnable() {
  // Later calls return here, so the set-up below happens once per helper and a link emptied
  // afterwards is not filled again.
  if (awake_) return;
  awake_ = true;
  if (!Instance) Instance = this;
  const Device& device = engine().device();
  if (RateLink.empty()) RateLink = device.storePage();
  if (PolicyLink.empty()) PolicyLink = device.privacyPolicy;
  if (MoreGameLink.empty()) MoreGameLink = device.developerPage;
}

// Destroying a helper that is not the registered one leaves Instance alone. Helpers already awake
// do not take over when the registered one goes: Instance stays null until another helper is
// enabled for the first time.
void Helper::onDestroy() {
  // Gone with its scene, it no longer counts as registered.
  if (Instance == this) Instance = nullptr;
}

// The operation name serves only the error line. An object that is switched off counts as missing
// here, so the operations that go by name cannot reach it.
GameObject* Helper::target(std::string_view operation, std::string_view name) {
  if (GameObject* o = engine().findActive(name)) return o;
  engine().reportError(describe(), operation,
                       "no active object named \"" + std::string(name) + "\"");
  return nullptr;
}

// A missing object has already been reported by target, so each failure gives one line. T needs a
// kType for the message, and as the template is defined here, only code in this file can use it.
template <class T>
T* Helper::part(std::string_view operation, std::string_view name) {
  GameObject* o = target(operation, name);
  if (!o) return nullptr;
  if (T* c = o->get<T>()) return c;
  engine().reportError(describe(), operation,
                       "object \"" + std::string(name) + "\" has no " + std::string(T::kType));
  return nullptr;
}

// ---- delayed operations ----

void Helper::PlaySound(std::string s_name, float s_time) {
  // The name is moved into the routine's own by-value parameter, because the routine outlives this
  // call. With a reference parameter, the text could be gone by the time the wait ends.
  startRoutine("waitforsound", waitforsound(std::move(s_name), s_time));
}
void Helper::StopSound(std::string s_name, float s_time) {
  startRoutine("waittoStopSound", waittoStopSound(std::move(s_name), s_time));
}
void Helper::PlayParticle(std::string p_name, float p_time) {
  startRoutine("waitforparticle", waitforparticle(std::move(p_name), p_time));
}
void Helper::StopParticle(std::string p_name, float p_time) {
  startRoutine("waittostopParticle", waittostopParticle(std::move(p_name), p_time));
}
void Helper::SetSortingOrder(std::string s_name, int SortingOrder, float s_time) {
  startRoutine("wait_for_order", wait_for_order(std::move(s_name), SortingOrder, s_time));
}
void Helper::AddScaleBtn(std::string name, float time) {
  startRoutine("waitingforScale", waitingforScale(std::move(name), time));
}
void Helper::AddDrag(std::string name, float time) {
  startRoutine("waitingforDrag", waitingforDrag(std::move(name), time));
}
void Helper::SetAlphaColor(std::string name, float time, float alpha) {
  // Three routines share this name and the type of the third argument picks one: a float sets the
  // alpha, a bool switches the collider, and none attaches the drag. An int or a double there
  // would be ambiguous and not compile.
  startRoutine("waitingforDrag", waitingforDrag(std::move(name), time, alpha));
}
void Helper::enable_disable_collider(std::string name, bool flag, float time) {
  startRoutine("waitingforDrag", waitingforDrag(std::move(name), time, flag));
}
void Helper::enable_disable_objects(GameObject* go, bool flag, float time) {
  // Held as an ObjRef and not as a bare pointer, so that the routine can ask after the wait
  // whether the object is still there.
  startRoutine("waitforgo", waitforgo(ObjRef(go), flag, time));
}

Routine Helper::waitforsound(std::string name, double t) {
  co_await wait(t);
  // A sound already playing is left to run on, not restarted. With a three-second sound started
  // after 1 second, a second call due at 2 seconds does nothing.
  if (auto* a = part<AudioSource>("PlaySound", name); a && !a->playing()) a->play();
}

Routine Helper::waittoStopSound(std::string name, double t) {
  co_await wait(t);
  if (auto* a = part<AudioSource>("StopSound", name)) a->stop();
}

Routine Helper::waitforparticle(std::string name, double t) {
  co_await wait(t);
  if (auto* p = part<ParticleEffect>("PlayParticle", name)) p->play();
}

Routine Helper::waittostopParticle(std::string name, double t) {
  co_await wait(t);
  if (auto* p = part<ParticleEffect>("StopParticle", name)) p->stop();
}

Routine Helper::wait_for_order(std::string name, int order, double t) {
  co_await wait(t);
  if (auto* s = part<SpriteRenderer>("SetSortingOrder", name)) s->order = order;
}

Routine Helper::waitingforScale(std::string name, double t) {
  co_await wait(t);
  attachBehaviour("AddScaleBtn", name, "ScaleBtnEffect");
}

Routine Helper::waitingforDrag(std::string name, double t) {
  co_await wait(t);
  attachBehaviour("AddDrag", name, "Drag");
}

Routine Helper::waitingforDrag(std::string name, double t, float alpha) {
  co_await wait(t);
  // The whole colour is replaced, not just its alpha, so a tinted sprite turns back to white at
  // the given alpha.
  if (auto* s = part<SpriteRenderer>("SetAlphaColor", name)) s->color = {1, 1, 1, alpha};
}

Routine Helper::waitingforDrag(std::string name, double t, bool flag) {
  co_await wait(t);
  if (auto* c = part<BoxCollider>("enable_disable_collider", name)) c->setEnabled(flag);
}

Routine Helper::waitforgo(ObjRef go, bool flag, double t) {
  // This operation gets the object itself and does no search by name, so it can also switch on an
  // object that is inactive, which target would not find.
  co_await wait(t);
  if (GameObject* o = go.get())
    o->setActive(flag);
  else
    engine().reportError(describe(), "enable_disable_objects", "its object is gone");
}

void Helper::attachBehaviour(std::string_view operation, std::string_view name,
                             std::string_view type) {
  GameObject* o = target(operation, name);
  if (!o) return;
  // The type is looked up by its registered name, so the behaviour must have been registered under
  // exactly the text passed in.
  const ControllerType* t = engine().controllers().find(type);
  if (!t) {
    engine().reportError(describe(), operation, "no behaviour type " + std::string(type));
    return;
  }
  // Another one each time, even beside one the object already has.
  o->attach(t->make());
}

// ---- tweens ----

void Helper::SetScale(std::string g_name, float scaleX, float scaleY, float time, float setDelay) {
  // The object is looked up now and only the tween waits for setDelay, so it must already be
  // active at the call. The z scale is driven to 0 as well.
  if (GameObject* o = target("SetScale", g_name))
    scaleTo(*o, Vec3{scaleX, scaleY, 0}, time, {.delay = setDelay});
}

void Helper::MoveObjectX(std::string name, float posX, float time, float delay) {
  if (GameObject* o = target("MoveObjectX", name))
    localMoveX(*o, posX, time, {.ease = Ease::Linear, .delay = delay});
}

void Helper::MoveObjectY(std::string name, float posY, float time, float delay) {
  // OutBack runs a little past posY and then settles on it, unlike the even pace of MoveObjectX
  // and MoveObject.
  if (GameObject* o = target("MoveObjectY", name))
    localMoveY(*o, posY, time, {.ease = Ease::OutBack, .delay = delay});
}

void Helper::MoveObject(std::string name, float posX, float posY, float time, float delay) {
  // The target includes local z 0, so an object placed at another depth loses it; MoveObjectX and
  // MoveObjectY each address one axis.
  if (GameObject* o = target("MoveObject", name))
    localMoveTo(*o, Vec3{posX, posY, 0}, time, {.ease = Ease::Linear, .delay = delay});
}

// ---- immediate operations ----

void Helper::SetMeshRenderer(std::string g_name, bool flag) {
  if (auto* m = part<MeshRenderer>("SetMeshRenderer", g_name)) m->setEnabled(flag);
}

void Helper::IndicationOn(std::string name) {
  if (GameObject* o = target("IndicationOn", name)) o->localScale = {1, 1, 0};
}

void Helper::IndicationOff(std::string name) {
  // Hidden by scale alone, the object stays active, so IndicationOn can still find it by name.
  // That call sets x and y to 1, not to the scale the object had before.
  if (GameObject* o = target("IndicationOff", name)) o->localScale = {0, 0, 0};
}

void Helper::SetParticlePosition(std::string ObjectName, std::string TargetObjectName) {
  GameObject* o = target("SetParticlePosition", ObjectName);
  // The second search is skipped when the first fails, so a call reports at most one missing
  // object.
  GameObject* to = o ? target("SetParticlePosition", TargetObjectName) : nullptr;
  // Copies the world position once, depth included; the object does not follow the target
  // afterwards.
  if (o && to) o->setPosition(to->position());
}

void Helper::RotateFun(std::string, bool, int, int, float, float, float, float) {}
void Helper::RotateFun(std::string, bool, int, int, std::string, float, float, float) {}
void Helper::RotateFun(std::string, bool, int, int, std::string, float, int) {}

// ---- links ----

namespace {

// The link as the log shows it: control characters (C0, DEL and the C1 range,
// which includes the next-line character) written as \u00XX, so a link from
// content cannot split the log's line or forge the next one.
std::string loggable(std::string_view url) {
  std::string out;
  auto escaped = [&out](unsigned code) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\u00";
    out += kHex[code >> 4];
    out += kHex[code & 15];
  };
  for (std::size_t i = 0; i < url.size(); ++i) {
    // Plain char may be signed, and then every byte from 0x80 up would be negative and pass the
    // test for codes below 0x20.
    const auto c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7F) {
      escaped(c);
    } else if (c == 0xC2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(url[i + 1]) <= 0x9F) {
      escaped(static_cast<unsigned char>(url[++i]));
    } else {
      // Other bytes pass through one at a time, which keeps longer UTF-8 characters whole: C2 A9
      // fails the range test and both its bytes are copied.
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

void Helper::openLink(std::string_view label, const std::string& url) {
  log("_QV " + std::string(label) + " {" + loggable(url) + "}");
  // The device opens web addresses only; content that set anything else is
  // told why (the address itself is in the line above).
  if (!engine().device().openUrl(url))
    engine().reportError(describe(), label, "not opened: " + linkProblem(url).value_or(""));
}

void Helper::CallBackPolicyLink() {
  openLink("Privacy Policy Link", PolicyLink);
}
void Helper::CallBackMoreLink() {
  openLink("More Games Link", MoreGameLink);
}
void Helper::CallBackRateLink() {
  openLink("Rate Link", RateLink);
}

void registerHelper(ControllerRegistry& reg) {
  using H = Helper;
  // Content refers to these entries by their text, so renaming one breaks scenes that use it,
  // while renaming only the C++ method does not. currentEffect and currentloop have no entry in
  // this table.
  reg.add<Helper>("Helper")
      .field("RateLink", &H::RateLink)
      .field("PolicyLink", &H::PolicyLink)
      .field("MoreGameLink", &H::MoreGameLink)
      .handler("PlaySound", &H::PlaySound)
      .handler("StopSound", &H::StopSound)
      .handler("PlayParticle", &H::PlayParticle)
      .handler("StopParticle", &H::StopParticle)
      .handler("SetSortingOrder", &H::SetSortingOrder)
      .handler("AddScaleBtn", &H::AddScaleBtn)
      .handler("AddDrag", &H::AddDrag)
      .handler("SetAlphaColor", &H::SetAlphaColor)
      .handler("enable_disable_collider", &H::enable_disable_collider)
      .handler("enable_disable_objects", &H::enable_disable_objects)
      .handler("SetScale", &H::SetScale)
      .handler("MoveObjectX", &H::MoveObjectX)
      .handler("MoveObjectY", &H::MoveObjectY)
      .handler("MoveObject", &H::MoveObject)
      .handler("SetMeshRenderer", &H::SetMeshRenderer)
      .handler("IndicationOn", &H::IndicationOn)
      .handler("IndicationOff", &H::IndicationOff)
      .handler("SetParticlePosition", &H::SetParticlePosition)
      // The first two forms take eight arguments, the fifth a number or a
      // text: one entry serves both, as a text takes a number too.
      .handler(
          "RotateFun",
          static_cast<void (H::*)(std::string, bool, int, int, std::string, float, float, float)>(
              &H::RotateFun))
      .handler("RotateFun",
               static_cast<void (H::*)(std::string, bool, int, int, std::string, float, int)>(
                   &H::RotateFun))
      .handler("CallBackPolicyLink", &H::CallBackPolicyLink)
      .handler("CallBackMoreLink", &H::CallBackMoreLink)
      .handler("CallBackRateLink", &H::CallBackRateLink);
}

}  // namespace bride

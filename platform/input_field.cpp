// Text entry: what typing may put into an input field, and which field the
// keyboard's text goes to.
#include <string_view>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {
namespace {

// Length of the valid UTF-8 sequence at the start of `s` and the code point
// it encodes; 0 when it is not valid (stray, overlong, surrogate, too large).
std::size_t decode(std::string_view s, char32_t& cp) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  std::size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool isControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string plainText(std::string_view text, int limit) {
  std::string out;
  std::size_t count = 0;
  while (!text.empty() && (limit <= 0 || count < static_cast<std::size_t>(limit))) {
    char32_t cp;
    std::size_t len = decode(text, cp);
    if (len == 0) {  // a broken byte is dropped, not shown as a wrong character
      text.remove_prefix(1);
      continue;
    }
    if (!isControl(cp)) {
      out.append(text.substr(0, len));
      ++count;
    }
    text.remove_prefix(len);
  }
  return out;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool InputField::type(std::string_view typed) {
  int room = 0;
  if (characterLimit > 0) {
    room = characterLimit - static_cast<int>(characterCount(text));
    if (room <= 0) return false;
  }
  std::string add = plainText(typed, room);
  if (add.empty()) return false;
  text += add;
  changed();
  return true;
}

bool InputField::erase() {
  if (text.empty()) return false;
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  changed();
  return true;
}

void InputField::changed() {
  // Copies: a handler may change the field's bindings or destroy it.
  auto bindings = onChange;
  for (const Binding& b : bindings) engine().runBinding(b, &object());
}

InputField* focusedInputField(Engine& engine) {
  std::vector<GameObject*> stack(engine.objects().roots().begin(), engine.objects().roots().end());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    if (auto* f = o->get<InputField>(); f && f->focused() && f->live()) return f;
    for (GameObject* c : o->children()) stack.push_back(c);
  }
  return nullptr;
}

void focusInputField(Engine& engine, InputField* field) {
  while (InputField* f = focusedInputField(engine)) f->setFocused(false);
  if (field && field->live()) field->setFocused(true);
}

InputField* focusInputFieldAt(Engine& engine, Vec3 px) {
  GameObject* hit = engine.hitTest(engine.camera().screenToWorld(px));
  InputField* field = hit ? hit->get<InputField>() : nullptr;
  if (field && !field->live()) field = nullptr;
  focusInputField(engine, field);
  return field;
}

}  // namespace bride

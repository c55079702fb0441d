// Calling code from another compiler, whose exceptions pass through `catch (...)` unseen.
#pragma once

namespace lumo {

namespace detail {
void CallUnderHandler(void (*function)(void*), void* argument);
}

// Runs the body, and gives false when any exception ends it, a crash included. No destructor runs
// in that case, so the body must own nothing.
template <typename Body>
[[nodiscard]] bool TryForeignCall(Body body) {
  bool returned = false;
  auto call = [&] {
    body();
    returned = true;
  };
  detail::CallUnderHandler([](void* closure) { (*static_cast<decltype(call)*>(closure))(); },
                           &call);
  return returned;
}

}  // namespace lumo
